"""Reference extraction with olefile: every top-level stream of each compound file, to files.

usage: olefile_extract.py OUTDIR FILE...
For input number i it writes OUTDIR/i.list (one line per top-level stream: index, tab, size, tab,
the name as UTF-8) and OUTDIR/i.j.bin (the bytes of stream j), or OUTDIR/i.error when olefile
refuses the file.
"""
import os
import sys

import olefile


def main():
    out = sys.argv[1]
    for i, path in enumerate(sys.argv[2:]):
        try:
            ole = olefile.OleFileIO(path)
            streams = [p for p in ole.listdir(streams=True, storages=False) if len(p) == 1]
            lines = []
            for j, p in enumerate(streams):
                data = ole.openstream(p).read()
                with open(os.path.join(out, '%d.%d.bin' % (i, j)), 'wb') as f:
                    f.write(data)
                lines.append('%d\t%d\t%s\n' % (j, len(data), p[0]))
            ole.close()
            with open(os.path.join(out, '%d.list' % i), 'w', encoding='utf-8') as f:
                f.writelines(lines)
        except Exception as e:  # olefile's refusal is the answer we record
            with open(os.path.join(out, '%d.error' % i), 'w', encoding='utf-8') as f:
                f.write('%s: %s\n' % (type(e).__name__, e))


if __name__ == '__main__':
    main()
