"""Where the checks find the Windows build, the repository's files, and the packaging tool."""

import os
import pathlib
import shutil
import subprocess
import sys

REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("QUARVEX_WINDOWS_BUILD", REPO_ROOT / "build-windows"))
PROGRAM = BUILD_DIR / "src" / "quarvex.exe"
PROBE = BUILD_DIR / "tests" / "windows" / "quarvex_probe.exe"
PACKAGING_TOOL = REPO_ROOT / "scripts" / "set-install-type.py"

sys.path.insert(0, str(REPO_ROOT / "tests" / "icons"))


def set_install_type(executable, code, output):
    """Runs the packaging tool as an installer build would; returns the finished process."""
    return subprocess.run(
        [sys.executable, str(PACKAGING_TOOL), str(executable), code, "-o", str(output)],
        capture_output=True, text=True, timeout=60)


def prepare_wine_prefix():
    """Creates the Wine prefix named by WINEPREFIX unless it exists: ~700 MB and several seconds,
    so it is kept with the build and reused."""
    prefix = pathlib.Path(os.environ["WINEPREFIX"])
    if (prefix / "system.reg").exists():
        return
    subprocess.run(["wineboot", "-i"], check=True, timeout=300)
    # Without a window manager, Wine's own decorations give title bars and spare 2 s waits.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                    "/d", "N", "/f"], check=True, capture_output=True, timeout=120)
    # A crashing program would otherwise wait for the crash dialog, and the run with it.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                    "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
                   check=True, capture_output=True, timeout=120)
    shutil.copy("/usr/share/wine/fonts/marlett.ttf", prefix / "drive_c" / "windows" / "Fonts")
