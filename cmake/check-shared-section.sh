#!/usr/bin/env bash
# Fails the build when the DLL's .shared section is missing or not marked shared.
dll=$1
python3 - "$dll" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
pe = struct.unpack_from('<I', data, 0x3c)[0]
nsec = struct.unpack_from('<H', data, pe + 6)[0]
optsize = struct.unpack_from('<H', data, pe + 20)[0]
off = pe + 24 + optsize
for i in range(nsec):
    name = data[off:off+8].rstrip(b'\0').decode()
    chars = struct.unpack_from('<I', data, off + 36)[0]
    if name == '.shared':
        if chars & 0x10000000 and chars & 0x80000000:
            sys.exit(0)
        print('check-shared-section: .shared is not shared+writable (0x%08x)' % chars, file=sys.stderr)
        sys.exit(1)
    off += 40
print('check-shared-section: no .shared section', file=sys.stderr)
sys.exit(1)
PY
