#!/usr/bin/env python3
"""A time-stamping service (RFC 3161 over HTTP) on this machine, for the signing test: it
answers each request with `openssl ts -reply`, signed by the certificate given, so that a
signature can be time-stamped without the network. Prints the port it listens on.

    time_stamp_service.py <folder with tsa.cnf, tsacert.pem, tsakey.pem>
"""
import http.server
import os
import subprocess
import sys

folder = sys.argv[1]


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = os.path.join(folder, "query.der")
        reply = os.path.join(folder, "reply.der")
        with open(query, "wb") as out:
            out.write(self.rfile.read(int(self.headers.get("Content-Length", "0"))))
        result = subprocess.run(
            ["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"), "-queryfile", query,
             "-signer", os.path.join(folder, "tsacert.pem"), "-inkey", os.path.join(folder, "tsakey.pem"),
             "-out", reply], capture_output=True)
        if result.returncode != 0:
            sys.stderr.write(result.stderr.decode(errors="replace"))
            self.send_response(500)
            self.end_headers()
            return
        with open(reply, "rb") as answer:
            data = answer.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
print(server.server_address[1], flush=True)
server.serve_forever()
