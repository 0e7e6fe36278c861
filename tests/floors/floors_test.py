"""scripts/floors on this tree as it stands, and on it with one include planted that breaks a floor."""
import os
import subprocess
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "floors")


def run(*arguments):
    done = subprocess.run([sys.executable, CHECK, "--root", ROOT, *arguments], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class Floors(unittest.TestCase):
    def test_the_tree_keeps_its_floors(self):
        status, output = run()
        self.assertEqual(status, 0, output)
        self.assertIn("no loop and no climb", output)

    def test_a_planted_include_that_breaks_a_floor_is_named_with_both_directions(self):
        cases = [
            # A floor that includes one above it: the floors and both includes are named.
            ("app/base/core/task.h=app/shell/window/main_window.h",
             ['app/base/ and app/shell/ include each other',
              'app/base/core/task.h includes "app/shell/window/main_window.h"']),
            # Two folders of one floor, at the next depth.
            ("app/work/jobs/engine_jobs.h=app/work/search/disk_search.h",
             ['app/work/jobs/ and app/work/search/ include each other',
              'app/work/jobs/engine_jobs.h includes "app/work/search/disk_search.h"',
              'app/work/search/']),
            # The engine's rooms, beside the one pair they may have.
            ("engine/braw/braw_checks.h=engine/scan/combined_scan.h",
             ['engine/braw/ and engine/scan/ include each other']),
            # A program layer that climbs.
            ("common/result.h=platform/unique_fd.h",
             ['common/ climbs to platform/', 'common/result.h includes "platform/unique_fd.h"']),
        ]
        for planted, expected in cases:
            with self.subTest(planted=planted):
                status, output = run("--plant", planted)
                self.assertEqual(status, 1, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_a_wrong_plant_is_refused(self):
        for planted in ["app/base/core/task.h", "app/base/core/task.h=app/no/such.h"]:
            with self.subTest(planted=planted):
                status, output = run("--plant", planted)
                self.assertEqual(status, 2, output)


if __name__ == "__main__":
    unittest.main()
