#!/usr/bin/env python3
"""check_salvage.py ORIGINAL REPAIRED: every row of the repaired store equals the original's."""
import sqlite3, sys
def rows(path):
    c = sqlite3.connect(path)
    try:
        return {k: (t, v) for k, t, v in c.execute("SELECT key, type, value FROM prefs")}
    finally:
        c.close()
orig, now = rows(sys.argv[1]), rows(sys.argv[2])
# Written by every start, so they differ from the original after any run.
started = {"Login_Time", "Exit_Time"}
bad = [k for k, v in now.items() if k not in started and orig.get(k) != v]
if bad:
    print("rows that differ from the original:", bad[:5]); sys.exit(1)
