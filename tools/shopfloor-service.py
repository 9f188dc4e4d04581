#!/usr/bin/env python3
"""A small shop-floor service for trials of the station without the factory's one.

It speaks the three requests of the desktop program (form posts, UTF-8):
  POST /model-line     product, command, barcode  -> "MODEL;LINE"
  POST /check-station  product, station, barcode, line, version -> "Y" or a reason
  POST /insert-row     product, table, columns, values, run_id -> "Y" or a reason
and appends every inserted row to a CSV file, whose last column is RUN_ID. A row
whose run_id is already in the file is answered "Y" and not stored again.
Python 3 standard library only.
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
RUN_ID_COLUMN = "RUN_ID"
# A spreadsheet runs a cell starting with one of these as a formula.
FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")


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
    parser.add_argument("--max-rows", type=positive(int), default=1000000, metavar="N",
                        help="rows the CSV file may hold; later inserts are refused (default 1000000)")
    parser.add_argument("--idle-timeout", type=positive(float), default=10.0, metavar="SECONDS",
                        help="a connection that sends nothing for this long is closed (default 10)")
    parser.add_argument("--model", default="M100", help="model number every barcode belongs to")
    parser.add_argument("--line", default="L7", help="line code every barcode belongs to")
    parser.add_argument("--refuse", action="append", default=[], metavar="BARCODE",
                        help="a barcode the station check refuses (may be repeated)")
    return parser.parse_args()


def neutralised(cell):
    """The cell as text a spreadsheet shows, never a formula it runs."""
    return "'" + cell if cell.startswith(FORMULA_STARTS) else cell


class RowFileError(Exception):
    pass


class RowFile:
    """The CSV file of inserted rows. Its row count and run ids are kept in
    memory, read once at start, so each insert only appends."""

    def __init__(self, path, max_rows):
        self.path = path
        self.max_rows = max_rows
        self.lock = threading.Lock()  # requests are served on threads of their own
        self.rows = 0
        self.run_ids = set()
        self.read_existing()

    def read_existing(self):
        try:
            with open(self.path, newline="", encoding="utf-8") as file:
                rows = (row for row in csv.reader(file) if row)
                header = next(rows, None)
                if header is None:
                    return
                # A file from before run ids has no RUN_ID column. Appending to it
                # would give rows one column more than its header, and a new file
                # under another name would leave rows where nobody looks for them:
                # the engineer decides, before any station sends a row.
                if header[-1] != RUN_ID_COLUMN:
                    raise RowFileError(f"{self.path} has no {RUN_ID_COLUMN} column (it was written by an "
                                       f"older service); move it away or give another --csv file")
                for row in rows:
                    self.rows += 1
                    if row[-1]:
                        self.run_ids.add(row[-1])
        except FileNotFoundError:
            return
        except (UnicodeDecodeError, csv.Error) as error:
            raise RowFileError(f"{self.path} is not a UTF-8 CSV file ({error}); give another --csv file")

    def insert(self, header, row):
        """Appends `row`, whose last cell is its run id, unless a row with that
        run id is stored already; "Y" when the row is in the file."""
        run_id = row[-1]
        with self.lock:
            if run_id and run_id in self.run_ids:
                return "Y"  # sent again by a station that missed our first answer
            if self.rows >= self.max_rows:
                return (f"Row refused: {self.path} is full ({self.max_rows} rows); restart the service "
                        f"with another --csv file or a larger --max-rows")
            new_file = not os.path.exists(self.path) or os.path.getsize(self.path) == 0
            with open(self.path, "a", newline="", encoding="utf-8") as file:
                writer = csv.writer(file)
                if new_file:
                    writer.writerow(header)
                writer.writerow(row)
            self.rows += 1
            if run_id:
                self.run_ids.add(run_id)
            return "Y"


class Service:
    def __init__(self, options):
        self.options = options
        self.rows = RowFile(options.csv, options.max_rows)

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
        time = datetime.datetime.now().isoformat(timespec="seconds")
        header = [neutralised(cell) for cell in ["TIME", "PRODUCT", "TABLE"] + columns + [RUN_ID_COLUMN]]
        row = [neutralised(cell) for cell in
               [time, form.get("product", ""), form.get("table", "")] + values + [form.get("run_id", "")]]
        return self.rows.insert(header, row)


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
    try:
        service = Service(options)
    except RowFileError as error:
        print(f"shop-floor service: {error}", file=sys.stderr, flush=True)
        sys.exit(2)
    server = ThreadingHTTPServer((options.host, options.port), make_handler(service, options.idle_timeout))
    print(f"shop-floor service on http://{options.host}:{server.server_port}, rows to {options.csv}",
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
