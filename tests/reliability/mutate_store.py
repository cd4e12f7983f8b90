#!/usr/bin/env python3
"""mutate_store.py DATA_DIR SEED: one random damage to DATA_DIR/save.db or its -wal."""
import os, random, sys
d, seed = sys.argv[1], int(sys.argv[2])
r = random.Random(seed)
db = os.path.join(d, "save.db")
data = bytearray(open(db, "rb").read())
kind = r.choice(["flip", "run", "truncate", "zero_page", "drop_wal"])
if kind == "flip":
    for _ in range(r.randint(1, 4)):
        i = r.randrange(len(data)); data[i] ^= 1 << r.randrange(8)
elif kind == "run":
    i = r.randrange(len(data)); n = r.randint(1, 200)
    data[i:i + n] = bytes(r.randrange(256) for _ in range(min(n, len(data) - i)))
elif kind == "truncate":
    data = data[: r.randrange(len(data))]
elif kind == "zero_page":
    p = r.randrange(max(1, len(data) // 4096)); data[p * 4096:(p + 1) * 4096] = bytes(4096)
elif kind == "drop_wal":
    for s in ("-wal", "-shm"):
        if os.path.exists(db + s): os.remove(db + s)
open(db, "wb").write(data)
