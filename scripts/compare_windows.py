#!/usr/bin/env python3
"""Runs the Go-free commands with the Linux velora and with velora.exe under wine on the
same fixture projects and shows every difference.

Each case runs in two copies of its project, one per program. The Linux output is
turned into what Windows must print: the project's folder in its Windows form (the
wine drive letter, backslashes), every path of a file or folder of the project with
backslashes (doubled inside JSON), and the few words that differ between the hosts
by design (Go's "$PATH" is "%PATH%" on Windows, the platform line). Files the command
writes are compared too. Exit status 1 when anything differs.

uso: compare_windows.py LINUX_VELORA WINDOWS_VELORA_EXE
"""

import difflib
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures", "windows")

# Environment of both programs: no Go, no clang, nothing of the caller's.
LINUX_PATH = "/usr/bin:/bin"
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def windows_form(path):
    """The path as a Windows program under wine sees it (drive Z: is the Unix root)."""
    return "Z:" + path.replace("/", "\\")


class Case:
    def __init__(self, name, project, args, tree=False, masked=(), after=None):
        self.name = name
        self.project = project  # fixture folder name, "" for an empty folder
        self.args = args        # words; "{root}" becomes the program's own work folder
        self.tree = tree        # compare the files of the work folder afterwards
        self.masked = masked    # line prefixes whose rest differs by host
        self.after = after      # extra check on the Windows side: fn(win_root) -> error text or None


def no_velora_temp_left(_root):
    left = [p for d in wine_temp_folders() for p in glob.glob(os.path.join(d, "velora-*"))]
    return "pastas temporárias deixadas: " + ", ".join(left) if left else None


CASES = [
    Case("help", "", ["help"]),
    Case("--help", "", ["--help"]),
    Case("build --help", "", ["build", "--help"]),
    Case("version", "", ["version"]),
    Case("comando desconhecido", "", ["VERSION"]),
    Case("info", "modulos", ["info"]),
    Case("tokens", "modulos", ["tokens"]),
    Case("ast", "modulos", ["ast"]),
    Case("tokens com erro", "erro", ["tokens"]),
    Case("fmt --check", "modulos", ["fmt", "--check"]),
    Case("fmt", "modulos", ["fmt"], tree=True),
    Case("lint", "modulos", ["lint"]),
    Case("diagnose", "erro", ["diagnose"]),
    Case("check com erro", "erro", ["check"]),
    Case("clean", "modulos", ["clean"], tree=True),
    Case("new basic", "", ["new", "loja"], tree=True),
    Case("new backend", "", ["new", "servico", "--backend"], tree=True),
    Case("new api", "", ["new", "api1", "--api"], tree=True),
    Case("new frontend", "", ["new", "tela", "--frontend"], tree=True),
    Case("new fullstack", "", ["new", "completo", "--fullstack"], tree=True),
    Case("new nome inválido", "", ["new", ".."]),
    Case("projects --set relativo", "", ["projects", "--set", "relativo"]),
    Case("projects --set", "", ["projects", "--set", "{root}"]),
    Case("projects", "", ["projects"]),
    Case("projects --clear", "", ["projects", "--clear"]),
    # The persistent PATH comes from the system on each side (~/.profile here, the
    # registry there, which wine may not answer), and the advice names the program's
    # own folder.
    Case("doctor sem Go", "", ["doctor"],
         masked=("Velora: /", "Velora: Z:", ("PATH persistente do usuario:", "PATH do usuario: <do sistema>"),
                 ("Nao foi possivel ler PATH do usuario:", "PATH do usuario: <do sistema>"),
                 ("Adicione ", "Adicione <pasta do velora> ao PATH e reabra o terminal."))),
    Case("build sem Go", "modulos", ["build"], after=no_velora_temp_left),
    Case("test sem Go", "modulos", ["test"], after=no_velora_temp_left),
]

WINEPREFIX = None


def wine_temp_folders():
    users = os.path.join(WINEPREFIX, "drive_c", "users")
    found = glob.glob(os.path.join(users, "*", "AppData", "Local", "Temp")) + glob.glob(os.path.join(users, "*", "Temp"))
    return found + [os.path.join(WINEPREFIX, "drive_c", "windows", "temp")]


def run(command, cwd, env):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=300)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def project_paths(root):
    """Paths of the files and folders under root, relative, longest first."""
    found = []
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            rel = os.path.relpath(os.path.join(folder, name), root)
            if "/" in rel:
                found.append(rel)
    return sorted(found, key=len, reverse=True)


def expected_windows(text, lin_base, win_base, rel_paths):
    """The Linux output as Windows must print it: paths under the Linux side's folder
    become the same paths under the Windows side's, in Windows form."""
    is_json = text.lstrip().startswith(("{", "["))
    sep = "\\\\" if is_json else "\\"
    win_base_text = windows_form(win_base).replace("\\", sep)

    def convert(match):
        path = match.group(0)
        if path.startswith(lin_base):
            return win_base_text + path[len(lin_base):].replace("/", sep)
        return path.replace("/", sep)

    alternatives = [re.escape(lin_base) + r"(?:/[^\s\"':]*)?"] + [r"(?<![\w/])" + re.escape(p) for p in rel_paths]
    text = re.sub("|".join(alternatives), convert, text)
    text = text.replace("executable file not found in $PATH", "executable file not found in %PATH%")
    return text.replace("Plataforma: linux amd64", "Plataforma: windows amd64")


def mask(text, prefixes):
    """Lines that start with a prefix become "<label>: <do sistema>", or the given
    replacement for a (prefix, replacement) pair."""
    lines = []
    for line in text.split("\n"):
        for prefix in prefixes:
            if isinstance(prefix, tuple):
                if line.startswith(prefix[0]):
                    line = prefix[1]
            elif line.startswith(prefix):
                line = prefix.split(":")[0] + ": <do sistema>"
        lines.append(line)
    return "\n".join(lines)


def tree_listing(root, convert):
    out = []
    for folder, dirs, files in sorted(os.walk(root)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                content = f.read().decode("utf-8", "replace")
            out.append("== " + os.path.relpath(path, root) + "\n" + convert(content))
    return "\n".join(out)


def show(name, what, expected, actual):
    diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True), "linux (forma Windows)", "windows")
    sys.stdout.write(f"DIFERENÇA em {name} ({what}):\n" + "".join(diff) + "\n")


def compare(case, linux, windows, work):
    lin_root = os.path.join(work, "linux", case.name.replace(" ", "_"))
    win_root = os.path.join(work, "windows", case.name.replace(" ", "_"))
    for root in (lin_root, win_root):
        if case.project:
            shutil.copytree(os.path.join(FIXTURES, case.project), root)
        else:
            os.makedirs(root)
    rel_paths = project_paths(lin_root)
    lin_base, win_base = os.path.dirname(lin_root), os.path.dirname(win_root)

    lin_env = {"PATH": LINUX_PATH, "HOME": work, "XDG_CONFIG_HOME": os.path.join(work, "config"),
               "XDG_CACHE_HOME": os.path.join(work, "cache"), "TMPDIR": os.path.join(work, "tmp")}
    win_env = dict(os.environ, WINEPREFIX=WINEPREFIX, **WINE_ENV)
    lin = run([linux] + [a.replace("{root}", lin_root) for a in case.args], lin_root, lin_env)
    win = run(["wine", windows] + [a.replace("{root}", windows_form(win_root)) for a in case.args], win_root, win_env)

    same = True
    for what, a, b in (("saída", lin[1], win[1]), ("erro", lin[2], win[2])):
        expected = mask(expected_windows(a, lin_base, win_base, rel_paths), case.masked)
        actual = mask(b, case.masked)
        if expected != actual:
            show(case.name, what, expected, actual)
            same = False
    if lin[0] != win[0]:
        sys.stdout.write(f"DIFERENÇA em {case.name}: código de saída {lin[0]} (linux) e {win[0]} (windows)\n")
        same = False
    if case.tree:
        expected = tree_listing(lin_root, lambda t: t)
        actual = tree_listing(win_root, lambda t: t)
        if expected != actual:
            show(case.name, "arquivos", expected, actual)
            same = False
    if case.after:
        problem = case.after(win_root)
        if problem:
            sys.stdout.write(f"DIFERENÇA em {case.name}: {problem}\n")
            same = False
    return same


def main():
    global WINEPREFIX
    if len(sys.argv) != 3:
        sys.stderr.write("uso: compare_windows.py LINUX_VELORA WINDOWS_VELORA_EXE\n")
        return 2
    linux, windows = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    WINEPREFIX = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(windows), "wineprefix")
    failed = 0
    with tempfile.TemporaryDirectory(prefix="velora-compare-") as work:
        os.makedirs(os.path.join(work, "tmp"))
        for case in CASES:
            ok = compare(case, linux, windows, work)
            print(("igual     " if ok else "DIFERENTE ") + case.name)
            failed += 0 if ok else 1
    print(f"{len(CASES) - failed} de {len(CASES)} casos iguais")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
