#!/usr/bin/env python3
"""Grades student programs with the headless runner.

Every *.asm in FOLDER is run through `i8085run --json` with the given inputs, and the bytes it
writes to the ports named by --expect are compared with the expected ones. One line per student:

    anna.asm: dobrze
    bartek.asm: źle: port 10: oczekiwano 05, jest 04

Example (the two programs in prace/ solve "add two numbers from port 00h, write the sum to 10h"):

    python3 examples/grading/grade.py --bin build --input 00=2,3 --expect 10=05 examples/grading/prace

Exit status: 0 when every program is right, 1 when any is not, 2 for bad usage.
Python 3 standard library only.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# i8085run runs projects; each source is assembled and given a project of the default machine.
# Once i8085run runs sources itself, set this to True and each source goes to it as it is.
RUN_SOURCES_DIRECTLY = False

# The default machine: ROM 0000h-7FFFh, RAM 8000h-FFFFh, ports 00h-FFh both ways.
DEFAULT_MACHINE = "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIO:00:FF\r\nEND\r\n"

# How a run may end for the program to count as finished: at HLT, or waiting for more input.
FINISHED = {"hlt", "input"}
STOP_TEXTS = {"error": "zatrzymanie z błędem", "steps": "przekroczony limit kroków",
              "break": "punkt zatrzymania", "load": "błąd ładowania"}


def expected_outputs(texts):
    """--expect PP=XX[,XX...] -> {"PP": ["XX", ...]}, hexadecimal bytes as the port log writes them."""
    expected = {}
    for text in texts:
        match = re.fullmatch(r"([0-9A-Fa-f]{2})=(.*)", text)
        if not match:
            raise argparse.ArgumentTypeError(f"błędne --expect '{text}': oczekiwano PP=XX[,XX...]")
        values = []
        for value in match.group(2).split(",") if match.group(2) else []:
            byte = re.fullmatch(r"([0-9A-Fa-f]{1,2})[hH]?", value.strip())
            if not byte:
                raise argparse.ArgumentTypeError(f"błędne --expect '{text}': '{value}' nie jest bajtem szesnastkowym")
            values.append(byte.group(1).upper().zfill(2))
        expected.setdefault(match.group(1).upper(), []).extend(values)
    return expected


def written(port_log):
    """The bytes a port log shows written ("I:02 O:05[x] " -> ["05"])."""
    return [entry[2:4] for entry in port_log.split() if entry.startswith("O:")]


def program_to_run(source, work, assembler):
    """What i8085run is given for a source, or an error text when the source does not assemble."""
    if RUN_SOURCES_DIRECTLY:
        return source, None
    hex_file = work / (source.stem + ".hex")
    result = subprocess.run([assembler, "-o", str(hex_file), str(source)], capture_output=True, text=True)
    if result.returncode != 0:
        first = (result.stderr.strip().splitlines() or ["(brak opisu)"])[0]
        return None, "błąd asemblacji: " + first
    project = work / (source.stem + ".MEM")
    project.write_bytes(f"HEX:{hex_file.name}\r\n{DEFAULT_MACHINE}".encode())
    return project, None


def grade(source, work, args, expected):
    target, error = program_to_run(source, work, args.assembler)
    if error:
        return error
    command = [args.runner, str(target), "--json", "--steps", str(args.steps), "--seed", "1"]
    for text in args.input:
        command += ["--input", text]
    run = subprocess.run(command, capture_output=True, text=True)
    if not run.stdout.strip():
        return "nie dało się uruchomić: " + (run.stderr.strip() or f"kod wyjścia {run.returncode}")
    result = json.loads(run.stdout)
    if result["stop"] not in FINISHED:
        reason = STOP_TEXTS.get(result["stop"], result["stop"])
        return f"źle: {reason}" + (f": {result['message']}" if result["message"] else "")
    for port, want in sorted(expected.items()):
        got = written(result["ports"].get(port, ""))
        if got != want:
            return f"źle: port {port}: oczekiwano {' '.join(want) or 'nic'}, jest {' '.join(got) or 'nic'}"
    return "dobrze"


def main():
    parser = argparse.ArgumentParser(description="Ocenia programy studentów uruchamiając je w i8085run.")
    parser.add_argument("folder", type=Path, help="katalog z plikami *.asm studentów")
    parser.add_argument("--input", action="append", default=[], metavar="PP=V[,V...]",
                        help="odpowiedzi na IN z portu PP, przekazywane do i8085run (można powtarzać)")
    parser.add_argument("--expect", action="append", required=True, metavar="PP=XX[,XX...]",
                        help="bajty, które program ma kolejno wysłać na port PP (szesnastkowo; można powtarzać)")
    parser.add_argument("--steps", type=int, default=100000, help="limit kroków (domyślnie 100000)")
    parser.add_argument("--bin", type=Path, help="katalog z i8085run i i8085asm (domyślnie PATH)")
    args = parser.parse_args()
    try:
        expected = expected_outputs(args.expect)
    except argparse.ArgumentTypeError as error:
        parser.error(str(error))

    def tool(name):
        path = shutil.which(name, path=str(args.bin) if args.bin else None)
        if not path:
            parser.error(f"nie ma programu {name}" + (f" w {args.bin}" if args.bin else " w PATH"))
        return path

    args.runner = tool("i8085run")
    args.assembler = None if RUN_SOURCES_DIRECTLY else tool("i8085asm")
    sources = sorted(args.folder.glob("*.asm"))
    if not sources:
        parser.error(f"w {args.folder} nie ma plików *.asm")

    all_right = True
    with tempfile.TemporaryDirectory(prefix="i8085-grade-") as work:
        for source in sources:
            verdict = grade(source, Path(work), args, expected)
            all_right = all_right and verdict == "dobrze"
            print(f"{source.name}: {verdict}", flush=True)
    return 0 if all_right else 1


if __name__ == "__main__":
    sys.exit(main())
