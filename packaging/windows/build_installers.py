#!/usr/bin/env python3
"""Builds the Windows installers of a built program: an MSI package (wixl) and an NSIS setup
program (makensis), each with its own copy of quarvex.exe whose install-type marker names it.

    python3 build_installers.py --program-dir DIR --runtime-setup-dir DIR --output-dir DIR
        --name NAME --version VERSION --identifier ID --publisher TEXT
        --bootstrapper-address URL [--kind msi|nsis ...] [--signing-... see below]

Writes OUTPUT_DIR/<NAME>_<VERSION>_x64_en-US.msi and OUTPUT_DIR/<NAME>_<VERSION>_x64-setup.exe
and prints their paths.

Given a certificate (the --signing-* options, or the environment variables code_signing.py names),
it signs with it the program, the loader unless it is signed already, the installers' runtime
steps, the setup program's uninstaller and both installers. Without one they stay unsigned.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import code_signing

HERE = pathlib.Path(__file__).resolve().parent
REPO_ROOT = HERE.parent.parent
SET_INSTALL_TYPE = REPO_ROOT / "scripts" / "set-install-type.py"
ICON = REPO_ROOT / "resources" / "icons" / "icon.ico"
PROGRAM_FILES = ("quarvex.exe", "WebView2Loader.dll")

# What each installer is built from: its install-type code, the runtime step it carries, the
# name of its output.
KINDS = {
    "msi": ("MSI", "runtime-setup.dll", "{name}_{version}_x64_en-US.msi"),
    "nsis": ("NSS", "webview2-setup.exe", "{name}_{version}_x64-setup.exe"),
}


def stage(folder, options, kind, signer):
    """Fills `folder` with what the installer of `kind` packs; the program's marker names it.
    The signature comes after the marker, so that it covers it."""
    code, runtime_step, _ = KINDS[kind]
    for name in PROGRAM_FILES:
        shutil.copyfile(options.program_dir / name, folder / name)
    subprocess.run([sys.executable, str(SET_INSTALL_TYPE), str(folder / "quarvex.exe"), code],
                   check=True)
    shutil.copyfile(options.runtime_setup_dir / runtime_step, folder / runtime_step)
    if signer:
        # Microsoft's loader comes signed by Microsoft; a second signature would only hide that.
        for name in (*PROGRAM_FILES, runtime_step):
            if not code_signing.carries_signature(folder / name):
                signer.sign(folder / name)
    shutil.copyfile(ICON, folder / "icon.ico")
    shutil.copyfile(HERE / "licence.txt", folder / "licence.txt")


def identity(options):
    return {
        "ProductName": options.name,
        "Version": options.version,
        "Identifier": options.identifier,
        "Publisher": options.publisher,
        "BootstrapperAddress": options.bootstrapper_address,
    }


def build_msi(folder, options, output, _signer):
    defines = [word for key, value in identity(options).items()
               for word in ("-D", f"{key}={value}")]
    # wixl finds the files by their names relative to the folder it runs in.
    subprocess.run(["wixl", "-a", "x64", *defines, "-o", str(output), str(HERE / "quarvex.wxs")],
                   cwd=folder, check=True)


def signed_nsis_plugins(folder, signer):
    """Signed copies of the NSIS plug-ins, which the setup program unpacks and loads as it runs."""
    information = subprocess.run(["makensis", "-HDRINFO"], capture_output=True, text=True,
                                 check=True).stdout
    nsis_folder = pathlib.Path(re.search(r"NSISDIR=([^,\s]+)", information).group(1))
    plugins = folder / "plugins"
    shutil.copytree(nsis_folder / "Plugins" / "amd64-unicode", plugins)
    for plugin in plugins.glob("*.dll"):
        signer.sign(plugin)
    return plugins


def build_nsis(folder, options, output, signer):
    symbols = {
        "PRODUCT_NAME": options.name,
        "VERSION": options.version,
        "IDENTIFIER": options.identifier,
        "PUBLISHER": options.publisher,
        "BOOTSTRAPPER_ADDRESS": options.bootstrapper_address,
        "OUTPUT": output,
    }
    environment = dict(os.environ)
    if signer:
        # makensis writes the uninstaller into the setup program itself: it is signed on the way,
        # by this command with the signer's settings in its environment.
        symbols["SIGN_UNINSTALLER"] = f'"{sys.executable}" "{HERE / "code_signing.py"}"'
        environment.update(signer.environment())
        symbols["SIGNED_PLUGINS"] = signed_nsis_plugins(folder, signer)
    defines = [f"-D{key}={value}" for key, value in symbols.items()]
    # -NOCD: the files are found in the folder it runs in, not beside the script.
    subprocess.run(["makensis", "-V2", "-NOCD", *defines, str(HERE / "quarvex.nsi")], cwd=folder,
                   env=environment, check=True, stdout=subprocess.DEVNULL)


BUILDERS = {"msi": build_msi, "nsis": build_nsis}


def parse_arguments(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program-dir", type=pathlib.Path, required=True,
                        help="the folder of the built quarvex.exe and WebView2Loader.dll")
    parser.add_argument("--runtime-setup-dir", type=pathlib.Path, required=True,
                        help="the folder of the built runtime steps of the installers")
    parser.add_argument("--output-dir", type=pathlib.Path, required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--identifier", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--bootstrapper-address", required=True)
    signing = parser.add_argument_group(
        "signing", "each defaults to the environment variable named in code_signing.py")
    signing.add_argument("--signing-pkcs12", default="", help="a PKCS#12 file")
    signing.add_argument("--signing-certificate", default="", help="a PEM certificate file")
    signing.add_argument("--signing-key", default="", help="the PEM key of the certificate")
    signing.add_argument("--signing-timestamp-url", default="",
                         help="an RFC 3161 timestamp server")
    parser.add_argument("--kind", choices=KINDS, action="append",
                        help="build only this kind (default: both)")
    return parser.parse_args(arguments)


def signer_from(options):
    """The signer the options or the environment give, or None; says in one line when none."""
    given = {
        code_signing.PKCS12: options.signing_pkcs12,
        code_signing.CERTIFICATE: options.signing_certificate,
        code_signing.KEY: options.signing_key,
        code_signing.TIMESTAMP_URL: options.signing_timestamp_url,
    }
    environment = {**os.environ, **{name: value for name, value in given.items() if value},
                   code_signing.DESCRIPTION: options.name}
    signer = code_signing.Signer.from_environment(environment)
    if signer is None:
        print("Not signing: no certificate given, so the installers and the files in them are "
              "unsigned", file=sys.stderr)
    return signer


def main(arguments):
    options = parse_arguments(arguments)
    options.output_dir.mkdir(parents=True, exist_ok=True)
    try:
        signer = signer_from(options)
        for kind in options.kind or KINDS:
            output = options.output_dir / KINDS[kind][2].format(name=options.name,
                                                                version=options.version)
            with tempfile.TemporaryDirectory() as scratch:
                stage(pathlib.Path(scratch), options, kind, signer)
                BUILDERS[kind](pathlib.Path(scratch), options, output.resolve(), signer)
            if signer:
                signer.sign(output)
            print(output)
    except code_signing.SigningError as error:
        print(f"build_installers.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
