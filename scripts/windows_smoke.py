"""Smoke test of the Windows programs under wine: kalvor.exe serves the embedded front end and
forwards /api/ to kalvor-backend.exe, which keeps its store beside the program and makes a
protocol from a shared template that openpyxl reads; a second start keeps the data.

Writes one JUnit test case per check. Usage: windows_smoke.py BIN_DIR DIST_DIR FIXTURES REPORT"""
import io
import json
import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

import openpyxl

WINE = os.environ.get("WINE64", "/usr/lib/wine/wine64")
# Wine's first start of a program can take a while on a busy machine.
START_LIMIT = 90
LOG_LINE = r"\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} "


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def windows_path(path: pathlib.Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


class Program:
    """A Windows program under wine, its standard error collected in a file."""

    def __init__(self, log: pathlib.Path, arguments: list[str], environment=None):
        self.log = log
        self.process = subprocess.Popen(
            [WINE, *arguments],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=log.open("wb"),
            env={**os.environ, **(environment or {})},
        )

    def text(self) -> str:
        return self.log.read_text(encoding="utf-8", errors="replace")

    def wait_for_log(self, pattern: str) -> re.Match:
        deadline = time.monotonic() + START_LIMIT
        while time.monotonic() < deadline:
            if found := re.search(pattern, self.text()):
                return found
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        raise AssertionError(f"no line matching {pattern!r} in {self.log}:\n{self.text()}")

    def interrupt(self) -> int:
        """Ctrl+C, which wine hands to the program as the console's control event."""
        self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError(f"{self.log.stem} did not stop on Ctrl+C:\n{self.text()}")


def request(port: int, method: str, path: str, body=None, headers=None):
    call = urllib.request.Request(
        f"http://127.0.0.1:{port}{path}", data=body, method=method, headers=headers or {}
    )
    try:
        with urllib.request.urlopen(call, timeout=60) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def send_json(port, method, path, value, headers=None):
    return request(
        port, method, path, json.dumps(value).encode(),
        {"Content-Type": "application/json", **(headers or {})},
    )


def multipart(name: str, data: bytes) -> tuple[bytes, str]:
    boundary = "KalvorSmokeBoundary"
    body = (
        f"--{boundary}\r\nContent-Disposition: form-data; name=\"file\"; filename=\"{name}\"\r\n"
        f"Content-Type: application/octet-stream\r\n\r\n"
    ).encode() + data + f"\r\n--{boundary}--\r\n".encode()
    return body, f"multipart/form-data; boundary={boundary}"


def expect(condition: bool, message: str):
    if not condition:
        raise AssertionError(message)


class Smoke:
    def __init__(self, bin_dir, dist, fixtures, work):
        self.dist = dist
        self.fixtures = fixtures
        self.work = work
        # A folder of its own, as a laboratory unpacks the programs: the store goes beside them.
        self.programs = work / "kalvor"
        shutil.rmtree(work, ignore_errors=True)
        self.programs.mkdir(parents=True)
        for name in ("kalvor.exe", "kalvor-backend.exe"):
            shutil.copy2(bin_dir / name, self.programs / name)
        self.backend_port = free_port()
        self.server_port = free_port()
        self.backend = self.server = None
        self.cookie = ""
        self.template_id = ""

    def start(self, run: int):
        self.backend = Program(
            self.work / f"backend-{run}.log",
            [windows_path(self.programs / "kalvor-backend.exe"),
             "--listen", f"127.0.0.1:{self.backend_port}",
             "--seed", windows_path(pathlib.Path(__file__).parent.parent / "backend/seed/demo.json")],
        )
        self.server = Program(
            self.work / f"server-{run}.log",
            [windows_path(self.programs / "kalvor.exe"), "-port", str(self.server_port),
             "-api", f"http://127.0.0.1:{self.backend_port}"],
        )
        self.backend.wait_for_log(r"kalvor-backend listening on ")
        self.server.wait_for_log(r"API proxy -> ")

    def stop(self) -> tuple[int, int]:
        return self.server.interrupt(), self.backend.interrupt()

    def kill_all(self):
        for program in (self.server, self.backend):
            if program and program.process.poll() is None:
                program.process.kill()
                program.process.wait()

    # The checks, in order; each one a test case.

    def server_logs_its_two_lines(self):
        lines = self.server.text().splitlines()
        expect(len(lines) >= 2, f"expected two start lines, got {lines}")
        expect(re.fullmatch(LOG_LINE + f"Serving on http://localhost:{self.server_port}", lines[0])
               is not None, f"first line: {lines[0]!r}")
        expect(re.fullmatch(LOG_LINE + f"API proxy -> http://127.0.0.1:{self.backend_port}",
                            lines[1]) is not None, f"second line: {lines[1]!r}")

    def a_second_server_on_the_port_ends_with_status_1(self):
        run = subprocess.run(
            [WINE, windows_path(self.programs / "kalvor.exe"), "-port", str(self.server_port)],
            stdin=subprocess.DEVNULL, capture_output=True, timeout=START_LIMIT)
        lines = run.stderr.decode(errors="replace").splitlines()
        expect(run.returncode == 1, f"ended with {run.returncode}: {lines}")
        expect(len(lines) == 3 and "Serving on" in lines[0] and "bind" in lines[2],
               f"expected the two start lines and the bind error, got {lines}")

    def serves_the_embedded_start_page(self):
        status, headers, body = request(self.server_port, "GET", "/")
        expect(status == 200, f"status {status}")
        expect(headers["Content-Type"] == "text/html; charset=utf-8", headers["Content-Type"])
        expect(body == (self.dist / "index.html").read_bytes(), "not the built index.html")

    def serves_assets_with_their_types(self):
        page = (self.dist / "index.html").read_text()
        for extension, allowed in ((".js", ("text/javascript", "application/javascript")),
                                   (".css", ("text/css",))):
            asset = re.search(r'/(assets/[^"]+' + re.escape(extension) + ')"', page).group(1)
            status, headers, body = request(self.server_port, "GET", "/" + asset)
            expect(status == 200, f"{asset}: status {status}")
            expect(headers["Content-Type"].startswith(allowed),
                   f"{asset}: type {headers['Content-Type']}")
            expect(body == (self.dist / asset).read_bytes(), f"{asset}: other bytes")

    def answers_client_routes_with_the_start_page(self):
        # The tree's names have forward slashes only: a backslash names no file, as on Linux.
        page = (self.dist / "index.html").read_text()
        asset = re.search(r'/assets/([^"]+\.js)"', page).group(1)
        for path in ("/templates/7/edit", "/assets/missing.js", "/assets%5C" + asset):
            status, headers, body = request(self.server_port, "GET", path)
            expect(status == 200 and headers["Content-Type"] == "text/html; charset=utf-8",
                   f"{path}: {status} {headers['Content-Type']}")
            expect(body == (self.dist / "index.html").read_bytes(), f"{path}: not the start page")

    def forwards_the_api_to_the_backend(self):
        status, _, body = request(self.server_port, "GET", "/api/laboratories/")
        expect(status == 200, f"status {status}: {body[:200]!r}")
        laboratories = json.loads(body)["laboratories"]
        expect(len(laboratories) == 1, f"the demo seed's laboratory, got {laboratories}")

    def keeps_the_store_beside_the_program(self):
        data = self.programs / "data"
        expect((data / "kalvor.db").is_file(), f"no store in {data}: {sorted(data.glob('*'))}")
        expect((data / "admin-password.txt").is_file(), "no generated password file")

    def logs_in_with_the_generated_password(self):
        password = (self.programs / "data/admin-password.txt").read_text().strip()
        status, headers, body = send_json(self.server_port, "POST", "/api/auth/login",
                                          {"password": password})
        expect(status == 200, f"login: {status} {body!r}")
        self.cookie = headers["Set-Cookie"].split(";")[0]

    def makes_a_protocol_that_openpyxl_reads(self):
        admin = {"Cookie": self.cookie}
        status, _, body = send_json(self.server_port, "POST", "/api/templates/",
                                    {"name": "Проверка под Windows", "elements": {}}, admin)
        expect(status == 201, f"template: {status} {body!r}")
        self.template_id = str(json.loads(body)["id"])
        fixture = self.fixtures / "minimal_xw.xlsx"
        upload, content_type = multipart(fixture.name, fixture.read_bytes())
        status, _, body = request(self.server_port, "POST",
                                  f"/api/files/upload?template_id={self.template_id}", upload,
                                  {"Content-Type": content_type, **admin})
        expect(status == 201, f"upload: {status} {body!r}")
        file_id = str(json.loads(body)["file_id"])
        status, headers, body = send_json(self.server_port, "POST", "/api/protocols/", {
            "cells_to_update": {"B2": 12, "C3": "Ок"}, "file_id": file_id,
            "template_id": self.template_id, "print_area": ""})
        expect(status == 200, f"protocol: {status} {body[:300]!r}")
        sheet = openpyxl.load_workbook(io.BytesIO(body)).worksheets[0]
        expect(sheet["A1"].value == "ПРОТОКОЛ ПОВЕРКИ", f"A1 {sheet['A1'].value!r}")
        expect(sheet["B2"].value == 12 and sheet["C3"].value == "Ок",
               f"B2 {sheet['B2'].value!r}, C3 {sheet['C3'].value!r}")

    def refuses_xls_without_libreoffice(self):
        xls = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(504)
        upload, content_type = multipart("old.xls", xls)
        status, _, body = request(self.server_port, "POST",
                                  f"/api/files/upload?template_id={self.template_id}", upload,
                                  {"Content-Type": content_type, "Cookie": self.cookie})
        expect(status == 415, f"status {status} {body!r}")
        expect("no soffice found" in self.backend.text(), "the backend did not say so at start")

    def takes_the_first_password_from_the_environment(self):
        # Cyrillic, which the system's narrow environment of a Russian Windows would garble.
        password = "пароль лаборатории"
        store = self.work / "elsewhere" / "kalvor.db"
        port = free_port()
        backend = Program(self.work / "backend-elsewhere.log",
                          [windows_path(self.programs / "kalvor-backend.exe"),
                           "--listen", f"127.0.0.1:{port}", "--db", windows_path(store)],
                          {"KALVOR_ADMIN_PASSWORD": password})
        try:
            backend.wait_for_log(r"kalvor-backend listening on ")
            status, _, body = send_json(port, "POST", "/auth/login", {"password": password})
            expect(status == 200, f"login: {status} {body!r}")
            expect(store.is_file(), f"no store at --db {store}")
            expect(not (store.parent / "admin-password.txt").exists(), "a password was generated")
        finally:
            backend.interrupt()

    def ctrl_c_stops_both_programs(self):
        server_status, backend_status = self.stop()
        # The server has no handler of its own: Windows ends it with STATUS_CONTROL_C_EXIT, wine
        # with 0.
        expect(server_status in (0, 0xC000013A), f"kalvor.exe ended with {server_status}")
        expect(backend_status == 0, f"kalvor-backend.exe ended with {backend_status}")

    def sets_the_administrator_password_from_standard_input(self):
        run = subprocess.run(
            [WINE, windows_path(self.programs / "kalvor-backend.exe"), "set-admin-password"],
            input="новый пароль\n".encode(), capture_output=True, timeout=START_LIMIT)
        said = run.stderr.decode(errors="replace")
        expect(run.returncode == 0, f"ended with {run.returncode}: {said}")
        expect(not (self.programs / "data/admin-password.txt").exists(),
               f"the generated password file is still there: {said}")

    def a_second_start_keeps_the_data(self):
        self.start(2)
        expect("applied the seed" not in self.backend.text(), "the seed was applied again")
        status, _, body = send_json(self.server_port, "POST", "/api/auth/login",
                                    {"password": "новый пароль"})
        expect(status == 200, f"login with the new password: {status} {body!r}")
        status, _, body = request(self.server_port, "GET", f"/api/templates/{self.template_id}")
        expect(status == 200, f"template after restart: {status} {body[:200]!r}")
        status, _, body = request(self.server_port, "GET", "/api/protocols/")
        expect(status == 200 and json.loads(body)["total"] == 1, f"archive: {status} {body[:200]!r}")
        self.stop()


def main() -> int:
    bin_dir, dist, fixtures, report = (pathlib.Path(argument) for argument in sys.argv[1:5])
    smoke = Smoke(bin_dir, dist, fixtures, report.parent.parent / "windows" / "smoke")
    checks = [
        smoke.server_logs_its_two_lines,
        smoke.a_second_server_on_the_port_ends_with_status_1,
        smoke.serves_the_embedded_start_page,
        smoke.serves_assets_with_their_types,
        smoke.answers_client_routes_with_the_start_page,
        smoke.forwards_the_api_to_the_backend,
        smoke.keeps_the_store_beside_the_program,
        smoke.logs_in_with_the_generated_password,
        smoke.makes_a_protocol_that_openpyxl_reads,
        smoke.refuses_xls_without_libreoffice,
        smoke.takes_the_first_password_from_the_environment,
        smoke.ctrl_c_stops_both_programs,
        smoke.sets_the_administrator_password_from_standard_input,
        smoke.a_second_start_keeps_the_data,
    ]
    suite = ET.Element("testsuite", name="windows-smoke")
    failed = 0
    try:
        started = time.monotonic()
        smoke.start(1)
        print(f"both programs up under wine in {time.monotonic() - started:.1f} s")
        broken = None
        for check in checks:
            case = ET.SubElement(suite, "testcase", classname="windows", name=check.__name__)
            began = time.monotonic()
            try:
                if broken:
                    raise AssertionError(f"not run: {broken} failed")
                check()
                print(f"ok   {check.__name__}")
            except Exception as error:  # every failure becomes the check's own report
                failed += 1
                ET.SubElement(case, "failure", message=str(error)[:500]).text = str(error)
                print(f"FAIL {check.__name__}: {error}")
                # The later checks stand on the earlier ones' programs and records.
                if check in (smoke.ctrl_c_stops_both_programs, smoke.logs_in_with_the_generated_password):
                    broken = check.__name__
            case.set("time", f"{time.monotonic() - began:.3f}")
    except Exception as error:
        case = ET.SubElement(suite, "testcase", classname="windows", name="both_programs_start")
        ET.SubElement(case, "failure", message=str(error)[:500]).text = str(error)
        print(f"FAIL both programs start: {error}")
        failed += 1
    finally:
        smoke.kill_all()
    suite.set("tests", str(len(suite)))
    suite.set("failures", str(failed))
    ET.ElementTree(suite).write(report, encoding="utf-8", xml_declaration=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
