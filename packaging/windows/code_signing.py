#!/usr/bin/env python3
"""Signs Windows files (executables, DLLs, MSI packages) with Authenticode through osslsigncode:
SHA-256, and a timestamp when a timestamp server is named.

The certificate comes from the environment, which is also how the NSIS compiler's finishing
command reaches it:

    QUARVEX_SIGNING_PKCS12        a PKCS#12 file holding the certificate, its chain and its key
    QUARVEX_SIGNING_CERTIFICATE   or a PEM certificate (with its chain after it) ...
    QUARVEX_SIGNING_KEY           ... and its PEM private key
    QUARVEX_SIGNING_PASSWORD      the password of the PKCS#12 file or of the key, if it has one
    QUARVEX_SIGNING_TIMESTAMP_URL an RFC 3161 timestamp server (none: no timestamp)
    QUARVEX_SIGNING_DESCRIPTION   the program name Windows shows for a signed file

    python3 code_signing.py FILE...   signs each file in place
"""

import os
import pathlib
import subprocess
import sys
import tempfile

PKCS12 = "QUARVEX_SIGNING_PKCS12"
CERTIFICATE = "QUARVEX_SIGNING_CERTIFICATE"
KEY = "QUARVEX_SIGNING_KEY"
PASSWORD = "QUARVEX_SIGNING_PASSWORD"
TIMESTAMP_URL = "QUARVEX_SIGNING_TIMESTAMP_URL"
DESCRIPTION = "QUARVEX_SIGNING_DESCRIPTION"
SETTINGS = (PKCS12, CERTIFICATE, KEY, TIMESTAMP_URL, DESCRIPTION)


class SigningError(Exception):
    pass


def carries_signature(path):
    """Whether the file at `path` carries a signature, valid or not."""
    with tempfile.TemporaryDirectory() as scratch:
        result = subprocess.run(["osslsigncode", "extract-signature", "-in", str(path),
                                 "-out", str(pathlib.Path(scratch) / "signature")],
                                capture_output=True, timeout=60)
    return result.returncode == 0


class Signer:
    """Signs with one certificate; `settings` maps the environment names above to their values."""

    def __init__(self, settings):
        self.settings = {name: value for name, value in settings.items() if value}
        has_pair = CERTIFICATE in self.settings or KEY in self.settings
        if PKCS12 in self.settings and has_pair:
            raise SigningError(f"give either {PKCS12} or {CERTIFICATE} with {KEY}, not both")
        if has_pair and not (CERTIFICATE in self.settings and KEY in self.settings):
            raise SigningError(f"{CERTIFICATE} and {KEY} go together")
        if not (PKCS12 in self.settings or has_pair):
            raise SigningError("no certificate given")

    @classmethod
    def from_environment(cls, environment=None):
        """The signer the environment describes, or None when it names no certificate."""
        environment = os.environ if environment is None else environment
        settings = {name: environment.get(name, "") for name in (*SETTINGS, PASSWORD)}
        if not (settings[PKCS12] or settings[CERTIFICATE] or settings[KEY]):
            return None
        return cls(settings)

    def environment(self):
        """The settings as environment variables, for a child process that signs too."""
        return dict(self.settings)

    def certificate_options(self):
        if PKCS12 in self.settings:
            return ["-pkcs12", self.settings[PKCS12]]
        return ["-certs", self.settings[CERTIFICATE], "-key", self.settings[KEY]]

    def sign(self, path):
        """Signs the file at `path` in place."""
        path = pathlib.Path(path)
        command = ["osslsigncode", "sign", *self.certificate_options(), "-h", "sha256"]
        if DESCRIPTION in self.settings:
            command += ["-n", self.settings[DESCRIPTION]]
        if TIMESTAMP_URL in self.settings:
            command += ["-ts", self.settings[TIMESTAMP_URL]]
        # Beside the file, so that it replaces the file in one step.
        signed = path.with_name(path.name + ".signed")
        with tempfile.TemporaryDirectory() as scratch:
            if PASSWORD in self.settings:
                # A file, not the command line, where every user of the machine could read it.
                password_file = pathlib.Path(scratch) / "password"
                password_file.touch(mode=0o600)
                password_file.write_text(self.settings[PASSWORD])
                command += ["-readpass", str(password_file)]
            result = subprocess.run([*command, "-in", str(path), "-out", str(signed)],
                                    capture_output=True, text=True, timeout=300)
        if result.returncode != 0:
            signed.unlink(missing_ok=True)
            raise SigningError(f"signing {path.name} failed: {result.stdout}{result.stderr}")
        signed.replace(path)


def main(arguments):
    try:
        signer = Signer.from_environment()
        if signer is None:
            raise SigningError("no certificate given")
        for path in arguments:
            signer.sign(path)
    except SigningError as error:
        print(f"code_signing.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
