"""Runs a program's --help on a terminal of a given width (a pseudo-terminal, COLUMNS set) and into a pipe:
on the terminal every line fits the width and some line goes on under another; into the pipe the help keeps
its long lines.

    python3 help_width_terminal.py PROGRAM WIDTH
"""
import os
import pty
import subprocess
import sys


def on_terminal(program, width):
    leader, follower = pty.openpty()
    env = dict(os.environ, COLUMNS=str(width), NO_COLOR="1")
    process = subprocess.Popen([program, "--help"], stdout=follower, stderr=follower, stdin=subprocess.DEVNULL,
                               env=env, close_fds=True)
    os.close(follower)
    output = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the terminal's other end has closed
            break
        if not chunk:
            break
        output += chunk
    os.close(leader)
    process.wait()
    return process.returncode, output.decode("utf-8").replace("\r\n", "\n")


def main(program, width):
    width = int(width)
    status, wrapped = on_terminal(program, width)
    problems = []
    if status != 0:
        problems.append(f"status {status} on a terminal")
    lines = wrapped.splitlines()
    if any(len(line) > width for line in lines):
        problems.append(f"a line wider than {width} columns on the terminal")
    if not any(line.startswith(" " * 10) for line in lines):
        problems.append("no description goes on under itself on the terminal")
    piped = subprocess.run([program, "--help"], capture_output=True, text=True,
                           env=dict(os.environ, COLUMNS=str(width)))
    if not any(len(line) > width for line in piped.stdout.splitlines()):
        problems.append("help into a pipe was wrapped too")
    for problem in problems:
        print(problem)
    print(wrapped)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
