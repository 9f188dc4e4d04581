#!/usr/bin/env python3
"""A small shop-floor service for trials of the station without the factory's one.

It speaks the three requests of the desktop program (form posts, UTF-8):
  POST /model-line     product, command, barcode  -> "MODEL;LINE"
  POST /check-station  product, station, barcode, line, version -> "Y" or a reason
  POST /insert-row     product, table, columns, values -> "Y" or a reason
and appends every inserted row to a CSV file. Python 3 standard library only.
"""

import argparse
import csv
import datetime
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs

MAX_BODY = 64 * 1024


def positive(kind):
    def parse(text):
        value = kind(text)
        if value <= 0:
            raise argparse.ArgumentTypeError(f"{text} is not above 0")
        return value
    return parse


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on (default 8080)")
    parser.add_argument("--csv", default="shopfloor-rows.csv", help="file the inserted rows go to")
    parser.add_argument("--idle-timeout", type=positive(float), default=10.0, metavar="SECONDS",
                        help="a connection that sends nothing for this long is closed (default 10)")
    parser.add_argument("--model", default="M100", help="model number every barcode belongs to")
    parser.add_argument("--line", default="L7", help="line code every barcode belongs to")
    parser.add_argument("--refuse", action="append", default=[], metavar="BARCODE",
                        help="a barcode the station check refuses (may be repeated)")
    return parser.parse_args()


class Service:
    def __init__(self, options):
        self.options = options
        self.lock = threading.Lock()

    def model_line(self, form):
        if form.get("command") != "GET_MODELNO_LINE" or not form.get("barcode"):
            return ""  # an empty answer is a failed query
        return f"{self.options.model};{self.options.line}"

    def check_station(self, form):
        barcode = form.get("barcode", "")
        if barcode in self.options.refuse:
            return f"Barcode {barcode} is not cleared for station {form.get('station', '')}"
        return "Y"

    def insert_row(self, form):
        columns = form.get("columns", "").split(",")
        values = form.get("values", "").split(",")
        if len(columns) != len(values):
            return f"Row refused: {len(columns)} columns but {len(values)} values"
        with self.lock:
            new_file = not os.path.exists(self.options.csv) or os.path.getsize(self.options.csv) == 0
            with open(self.options.csv, "a", newline="", encoding="utf-8") as file:
                writer = csv.writer(file)
                if new_file:
                    writer.writerow(["TIME", "PRODUCT", "TABLE"] + columns)
                time = datetime.datetime.now().isoformat(timespec="seconds")
                writer.writerow([time, form.get("product", ""), form.get("table", "")] + values)
        return "Y"


def declared_body_length(headers):
    """The form's length, or the status and reason it is refused with: decided
    from the headers alone, so a refused body is never read."""
    if headers.get("Transfer-Encoding"):
        return None, (411, "send the form with a Content-Length, not chunked")
    declared = {value.strip() for value in headers.get_all("Content-Length", [])}
    if not declared:
        return None, (411, "Content-Length is required")
    if len(declared) > 1:
        return None, (400, "Content-Length is given twice with different values")
    text = declared.pop()
    if not (text.isascii() and text.isdigit()):
        return None, (400, f"Content-Length {text!r} is not a byte count")
    if int(text) > MAX_BODY:
        return None, (413, f"the form has {text} bytes; at most {MAX_BODY} are read")
    return int(text), None


def make_handler(service, idle_timeout):
    routes = {"/model-line": service.model_line,
              "/check-station": service.check_station,
              "/insert-row": service.insert_row}

    class Handler(BaseHTTPRequestHandler):
        # A client that connects and then says nothing would hold a thread for ever.
        timeout = idle_timeout

        def do_POST(self):
            route = routes.get(self.path)
            if route is None:
                self.answer(404, f"no such request: {self.path}")
                return
            length, refusal = declared_body_length(self.headers)
            if refusal:
                self.answer(*refusal)
                return
            body = self.rfile.read(length).decode("utf-8", errors="replace")
            form = {name: values[0] for name, values in parse_qs(body, keep_blank_values=True).items()}
            self.answer(200, route(form))

        def answer(self, status, text):
            data = (text + "\n").encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True

    return Handler


def main():
    options = parse_arguments()
    server = ThreadingHTTPServer((options.host, options.port), make_handler(Service(options), options.idle_timeout))
    print(f"shop-floor service on http://{options.host}:{server.server_port}, rows to {options.csv}",
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
