import os
import tempfile
import unittest

from source_layers import foreign_namespaces, read_order, upward_includes

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class SourceTreeOrder(unittest.TestCase):
    def test_every_include_of_src_goes_to_an_earlier_folder(self):
        with open(os.path.join(ROOT, "README.md")) as f:
            order = read_order(f.read())
        self.assertIn("util", order)
        self.assertEqual([], upward_includes(os.path.join(ROOT, "src"), order))

    def test_every_file_of_src_is_in_its_folders_namespace(self):
        self.assertEqual([], foreign_namespaces(os.path.join(ROOT, "src")))


class Checker(unittest.TestCase):
    def test_names_upward_and_unlisted_includes_and_accepts_downward_ones(self):
        readme = "    src/util/   pieces\n    src/core/   uses util\n  src/prose/ not a listing\n"
        self.assertEqual(["util", "core"], read_order(readme))
        with tempfile.TemporaryDirectory() as src:
            write_tree(src, {
                "util/a.h": '#include "util/b.h"\n#include <vector>\n',
                "util/b.h": '#  include "core/c.h"\n',
                "core/c.cpp": '#include "util/a.h"\n#include "extra/d.h"\n',
                "core/deep/e.h": '#include "util/a.h"\n',
                "extra/d.h": "",
                "main.cpp": '#include "core/c.h"\n',
            })
            self.assertEqual(
                ["folder extra is not in the order", "core/c.cpp -> extra/", "util/b.h -> core/"],
                upward_includes(src, read_order(readme)))

    def test_names_files_whose_namespace_is_not_their_folders(self):
        with tempfile.TemporaryDirectory() as src:
            write_tree(src, {
                "util/a.h": "namespace quarvex::util {\nnamespace {\n}\n}\n",
                "bridge/events/b.h": "namespace quarvex::bridge::events {\n}\n",
                "bridge/c.h": "namespace quarvex::bridge {\n}\nnamespace quarvex::access {\n}\n",
                "platform/gtk/d.cpp": "namespace quarvex::platform {\n}\n",
                "main.cpp": "namespace quarvex::program {\n}\n",
            })
            self.assertEqual(
                ["main.cpp: namespace quarvex::program", "bridge/c.h: namespace quarvex::access",
                 "platform/gtk/d.cpp: namespace quarvex::platform"],
                foreign_namespaces(src))


if __name__ == "__main__":
    unittest.main()
