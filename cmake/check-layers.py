#!/usr/bin/env python3
"""Layer check of the program's static libraries.

Reads the symbols of each library (nm) and fails when a library uses a
symbol that a library of a higher layer defines, unless that use is on the
reviewed list of allowed upward calls.

usage: check-layers.py NM LAYERS ALLOWED LIBDIR [--stamp FILE]
  LAYERS   one layer per line, lowest first; the library names of a layer
           separated by blanks; "#" starts a comment
  ALLOWED  one allowed upward call per line:  caller | symbol | reason
           (caller: the library that calls; symbol: as nm -C prints it)
  LIBDIR   the folder of the built lib<name>.a files
"""
import os
import subprocess
import sys


def read_layers(path):
    rank = {}
    with open(path) as f:
        for line in f:
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            level = len(set(rank.values()))
            for name in line:
                rank[name] = level
    return rank


def read_allowed(path):
    allowed = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.split('#', 1)[0].strip() if line.lstrip().startswith('#') else line.strip()
            if not text:
                continue
            parts = [p.strip() for p in text.split('|')]
            if len(parts) != 3 or not all(parts):
                sys.exit('%s:%d: expected "caller | symbol | reason"' % (path, number))
            allowed[(parts[0], parts[1])] = parts[2]
    return allowed


def symbols(nm, archive):
    """(defined, used) symbol sets of a static library."""
    out = subprocess.run([nm, '-C', '--no-sort', archive], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        if not line or line.endswith(':'):
            continue
        kind, name = line[17:18], line[19:]
        if kind == 'U':
            used.add(name)
        elif kind in 'TDBRVWG':
            defined.add(name)
    return defined, used - defined


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    nm, layers_path, allowed_path, libdir = argv[1:5]
    stamp = argv[argv.index('--stamp') + 1] if '--stamp' in argv else None
    rank = read_layers(layers_path)
    allowed = read_allowed(allowed_path)
    owner, uses = {}, {}
    for name in rank:
        archive = os.path.join(libdir, 'lib%s.a' % name)
        if not os.path.exists(archive):
            sys.exit('check-layers: %s is missing' % archive)
        defined, used = symbols(nm, archive)
        for s in defined:
            owner.setdefault(s, name)
        uses[name] = used
    upward, seen = [], set()
    for caller, used in sorted(uses.items()):
        for s in sorted(used):
            callee = owner.get(s)
            if callee is None or rank[callee] <= rank[caller]:
                continue
            seen.add((caller, s))
            if (caller, s) not in allowed:
                upward.append('%s uses %s of %s' % (caller, s, callee))
    stale = sorted(set(allowed) - seen)
    for caller, s in stale:
        print('check-layers: allowed call no longer made, remove it from the list: %s | %s' % (caller, s))
    if upward:
        print('check-layers: calls to a higher layer (move the code, or add "caller | symbol | reason" '
              'to %s after review):' % allowed_path)
        for line in upward:
            print('  ' + line)
        return 1
    if stale:
        return 1
    if stamp:
        open(stamp, 'w').close()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
