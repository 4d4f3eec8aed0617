"""Certificates made fresh for a test run: a root and code-signing certificates under it, files
signed with them, their signatures verified against the root, and the root trusted by the test's
Wine prefix (never by the machine) for as long as a test needs it."""

import contextlib
import hashlib
import pathlib
import struct
import subprocess
import tempfile

import windows_build
from loopback_server import LoopbackServer, QuietHandler

EXTENSIONS = """
[request]
distinguished_name = name
[name]
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[code_signing]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[timestamping]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
[timestamp_authority]
serial = {folder}/timestamp-serial
signer_cert = {folder}/timestamps.pem
signer_key = {folder}/timestamps.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
ess_cert_id_alg = sha256
"""
ROOT_STORE = r"HKLM\Software\Microsoft\SystemCertificates\Root\Certificates"
# The one property of a certificate in a registry certificate store that matters: its encoding.
CERTIFICATE_PROPERTY = 32


def openssl(*arguments):
    return subprocess.run(["openssl", *map(str, arguments)], capture_output=True, text=True,
                          timeout=120, check=True)


class Certificate:
    """A PEM certificate and its unencrypted PEM key."""

    def __init__(self, certificate, key):
        self.certificate = certificate
        self.key = key

    def pkcs12(self, password):
        """The certificate and key as a PKCS#12 file protected by `password`."""
        bundle = self.certificate.with_suffix(".p12")
        openssl("pkcs12", "-export", "-in", self.certificate, "-inkey", self.key, "-out", bundle,
                "-passout", f"pass:{password}")
        return bundle

    def sign(self, source, output):
        subprocess.run(["osslsigncode", "sign", "-certs", str(self.certificate), "-key",
                        str(self.key), "-h", "sha256", "-in", str(source), "-out", str(output)],
                       capture_output=True, timeout=120, check=True)
        return output


class TestRoot:
    """A root made for the test in a temporary folder, and the certificates it issues."""

    def __init__(self):
        self._scratch = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self._scratch.name)
        self.config = self.folder / "openssl.cnf"
        self.config.write_text(EXTENSIONS.format(folder=self.folder))
        self.root = self.self_signed("root", "/CN=QUARVEX Test Root", "root")

    def cleanup(self):
        self._scratch.cleanup()

    def self_signed(self, name, subject, extensions):
        certificate, key = self.folder / f"{name}.pem", self.folder / f"{name}.key"
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                certificate, "-days", "2", "-subj", subject, "-config", self.config,
                "-extensions", extensions)
        return Certificate(certificate, key)

    def issue(self, name, subject, extensions="code_signing"):
        """A code-signing certificate (or one with other `extensions` of the configuration) for
        `subject`, e.g. "/O=Someone/CN=Someone", under the root."""
        certificate, key = self.folder / f"{name}.pem", self.folder / f"{name}.key"
        request = self.folder / f"{name}.csr"
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request, "-subj",
                subject, "-config", self.config)
        openssl("x509", "-req", "-in", request, "-CA", self.root.certificate, "-CAkey",
                self.root.key, "-CAcreateserial", "-out", certificate, "-days", "2", "-extfile",
                self.config, "-extensions", extensions)
        return Certificate(certificate, key)

    def verify(self, path):
        """osslsigncode's verdict on the signature of `path`, and of its timestamp if it has one,
        against the root alone."""
        root = str(self.root.certificate)
        return subprocess.run(["osslsigncode", "verify", "-CAfile", root, "-TSA-CAfile", root,
                               "-in", str(path)], capture_output=True, text=True,
                              errors="replace", timeout=120)

    @contextlib.contextmanager
    def trusted_by_wine(self):
        """The root in the machine root store of the Wine prefix named by WINEPREFIX, which the
        tests made and own; removed afterwards."""
        der = subprocess.run(["openssl", "x509", "-in", str(self.root.certificate), "-outform",
                              "DER"], capture_output=True, timeout=60, check=True).stdout
        key = rf"{ROOT_STORE}\{hashlib.sha1(der).hexdigest().upper()}"
        blob = struct.pack("<III", CERTIFICATE_PROPERTY, 1, len(der)) + der
        registry_file = self.folder / "root.reg"
        registry_file.write_text(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            f"[HKEY_LOCAL_MACHINE{key[4:]}]\r\n\"Blob\"=hex:{blob.hex(',')}\r\n")
        windows_build.wine_reg("import", windows_build.windows_path(registry_file))
        try:
            yield
        finally:
            windows_build.wine_reg("delete", key, "/f")


class TimestampServer(LoopbackServer):
    """An RFC 3161 timestamp authority under `root` on loopback, answering through `openssl ts`;
    counts the timestamps it gave."""

    def __init__(self, root):
        root.issue("timestamps", "/CN=QUARVEX Test Timestamps", "timestamping")
        (root.folder / "timestamp-serial").write_text("01\n")
        self.given = 0
        server = self

        class Handler(QuietHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                reply = subprocess.run(
                    ["openssl", "ts", "-reply", "-config", str(root.config), "-section",
                     "timestamp_authority", "-queryfile", "/dev/stdin", "-out", "/dev/stdout"],
                    input=query, capture_output=True, timeout=60, check=True).stdout
                server.given += 1
                self.reply(200, reply, "application/timestamp-reply")

        super().__init__(Handler)
        self.address = self.origin + "/"
