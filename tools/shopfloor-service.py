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


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on (default 8080)")
    parser.add_argument("--csv", default="shopfloor-rows.csv", help="file the inserted rows go to")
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


def make_handler(service):
    routes = {"/model-line": service.model_line,
              "/check-station": service.check_station,
              "/insert-row": service.insert_row}

    class Handler(BaseHTTPRequestHandler):
        def do_POST(self):
            route = routes.get(self.path)
            length = int(self.headers.get("Content-Length") or 0)
            if route is None or length > MAX_BODY:
                self.send_error(404 if route is None else 413)
                return
            body = self.rfile.read(length).decode("utf-8", errors="replace")
            form = {name: values[0] for name, values in parse_qs(body, keep_blank_values=True).items()}
            answer = (route(form) + "\n").encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)

    return Handler


def main():
    options = parse_arguments()
    server = ThreadingHTTPServer((options.host, options.port), make_handler(Service(options)))
    print(f"shop-floor service on http://{options.host}:{server.server_port}, rows to {options.csv}",
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
