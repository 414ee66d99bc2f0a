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
from pathlib import Path

# How a run may end for the program to count as finished: at HLT, or waiting for more input.
FINISHED = {"hlt", "input"}
STOP_TEXTS = {"error": "zatrzymanie z błędem", "steps": "przekroczony limit kroków",
              "break": "punkt zatrzymania", "load": "błędy w źródle"}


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


def stop_message(result):
    """The stop's message on one line: a source's errors ("wiersz 4: ...") without the heading that
    names the file, which the student's line already names."""
    lines = result["message"].splitlines()
    if result["stop"] == "load" and len(lines) > 1:
        lines = lines[1:]
    return "; ".join(lines)


def grade(source, args, expected):
    # i8085run assembles the source and runs it on its default machine: ROM 0000h-7FFFh, RAM
    # 8000h-FFFFh, ports 00h-FFh both ways.
    command = [args.runner, "--json", "--steps", str(args.steps), "--seed", "1"]
    for text in args.input:
        command += ["--input", text]
    command += ["--", str(source)]
    run = subprocess.run(command, capture_output=True, text=True)
    if not run.stdout.strip():
        return "nie dało się uruchomić: " + (run.stderr.strip() or f"kod wyjścia {run.returncode}")
    result = json.loads(run.stdout)
    if result["stop"] not in FINISHED:
        reason = STOP_TEXTS.get(result["stop"], result["stop"])
        message = stop_message(result)
        return f"źle: {reason}" + (f": {message}" if message else "")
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
    parser.add_argument("--bin", type=Path, help="katalog z i8085run (domyślnie PATH)")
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
    sources = sorted(args.folder.glob("*.asm"))
    if not sources:
        parser.error(f"w {args.folder} nie ma plików *.asm")

    all_right = True
    for source in sources:
        verdict = grade(source, args, expected)
        all_right = all_right and verdict == "dobrze"
        print(f"{source.name}: {verdict}", flush=True)
    return 0 if all_right else 1


if __name__ == "__main__":
    sys.exit(main())
