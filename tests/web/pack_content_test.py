#!/usr/bin/env python3
"""The page's content packer (tools/web/pack_content.py) on small trees of its own: whitespace
between tokens goes and everything inside a string stays (spaces, escaped quotes, backslashes),
numbers keep their spelling, other files are copied as they are, recordings are left out, a file
taken out of the content leaves the output, and the real content packs to the same values.

Usage: pack_content_test.py REPOSITORY_ROOT
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd()
PACKER = os.path.join(ROOT, "tools", "web", "pack_content.py")


def pack(source, output):
    stamp = os.path.join(output + ".stamp")
    return subprocess.run([sys.executable, PACKER, source, output, stamp], capture_output=True, text=True)


def write(path, text, mode="w"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(text)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class PackContentTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.dir.name, "assets")
        self.out = os.path.join(self.dir.name, "content")

    def tearDown(self):
        self.dir.cleanup()

    def test_whitespace_between_tokens_goes_and_strings_stay(self):
        cases = [
            ('{\n  "a": 1,\n  "b": [ 1.50, -0, 1e5 ]\n}\n', '{"a":1,"b":[1.50,-0,1e5]}'),
            ('{ "name": "Level  1 \\"hard\\"", "x" : true }', '{"name":"Level  1 \\"hard\\"","x":true}'),
            ('[ "a\\\\", " b " ,\t"c\\n" ]\r\n', '["a\\\\"," b ","c\\n"]'),
            ('{"text": "{ [ , : ] }"}', '{"text":"{ [ , : ] }"}'),
            ('{"say": "a \\"b c\\" d", "n": 2}', '{"say":"a \\"b c\\" d","n":2}'),
            ('  "just a string with  spaces"  ', '"just a string with  spaces"'),
        ]
        for i, (given, expected) in enumerate(cases):
            write(os.path.join(self.src, f"f{i}.json"), given)
        result = pack(self.src, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        for i, (given, expected) in enumerate(cases):
            with self.subTest(given=given):
                packed = read(os.path.join(self.out, f"f{i}.json"))
                self.assertEqual(packed, expected)
                self.assertEqual(json.loads(packed), json.loads(given))

    def test_other_files_are_copied_and_recordings_left_out(self):
        write(os.path.join(self.src, "font", "a.bin"), b"\x00 \n\x01 {", "wb")
        write(os.path.join(self.src, "Sounds", "music.wav"), b"RIFF", "wb")
        write(os.path.join(self.src, "Sounds", "music.json"), '{ "seconds": 2 }')
        self.assertEqual(pack(self.src, self.out).returncode, 0)
        with open(os.path.join(self.out, "font", "a.bin"), "rb") as f:
            self.assertEqual(f.read(), b"\x00 \n\x01 {")
        self.assertFalse(os.path.exists(os.path.join(self.out, "Sounds", "music.wav")))
        self.assertEqual(read(os.path.join(self.out, "Sounds", "music.json")), '{"seconds":2}')

    def test_a_file_taken_out_leaves_the_output(self):
        write(os.path.join(self.src, "Levels", "Level 1.json"), "{}")
        write(os.path.join(self.src, "Levels", "Old", "Level 9.json"), "{}")
        self.assertEqual(pack(self.src, self.out).returncode, 0)
        os.remove(os.path.join(self.src, "Levels", "Old", "Level 9.json"))
        os.rmdir(os.path.join(self.src, "Levels", "Old"))
        self.assertEqual(pack(self.src, self.out).returncode, 0)
        self.assertTrue(os.path.exists(os.path.join(self.out, "Levels", "Level 1.json")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "Levels", "Old")))

    def test_a_file_that_is_not_json_stops_the_pack(self):
        write(os.path.join(self.src, "broken.json"), '{"a": }')
        result = pack(self.src, self.out)
        self.assertNotEqual(result.returncode, 0)

    def test_the_game_content_packs_to_the_same_values(self):
        assets = os.path.join(ROOT, "assets")
        result = pack(assets, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        raw = packed = 0
        for folder, _, files in os.walk(assets):
            for name in files:
                if not name.endswith(".json"):
                    continue
                path = os.path.join(folder, name)
                target = os.path.join(self.out, os.path.relpath(path, assets))
                original, small = read(path), read(target)
                raw, packed = raw + len(original), packed + len(small)
                self.assertEqual(json.loads(small, object_pairs_hook=list), json.loads(original, object_pairs_hook=list), path)
        self.assertLess(packed, raw / 2, "the content lost less than half its bytes")


if __name__ == "__main__":
    unittest.main(verbosity=1)
