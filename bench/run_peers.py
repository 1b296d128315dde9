#!/usr/bin/env python3
"""Whole-program runner: times each workload as a whole process, several
runs, median, for pilk or vorn and for its peers side by side (Python's
decimal, bench/peers.py; binary big integers, bench/gmp_peer), and prints
per workload the times, the ratios project/peer and the peak memory.

Usage: run_peers.py [--build DIR] [--runs N] [--timeout S] [--only NAME,...]
                    [--quick]
DIR is a build directory with bin/pilk, bin/vorn and, when GMP was
found, bench/gmp_peer (default: build/release).
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def digits(rng, n):
    return str(rng.randint(1, 9)) + ''.join(rng.choice('0123456789') for _ in range(n - 1))


def workloads(quick):
    """(name, size, program, args, program input, peer workload, peer input, gmp size)."""
    rng = random.Random(8)
    big = (10**4, 10**5) if quick else (10**4, 10**5, 10**6)
    rows = []
    for n in big:
        a, b = digits(rng, n), digits(rng, n)
        rows.append(('mul', n, 'pilk', [], f'{a} {b}*p', 'mul', f'{a} {b}', 0))
    for n in big:
        a, b = digits(rng, n), digits(rng, n // 2)
        rows.append(('div', n, 'pilk', [], f'{a} {b}/p', 'div', f'{a} {b}', 0))
    for n in big:
        rows.append(('1/7', n, 'pilk', [], f'{n}k1 7/p', 'inv7', '', n))
    for n in (10**3, 10**4) if quick else (10**3, 10**4, 10**5):
        rows.append(('sqrt2', n, 'pilk', [], f'{n}k2vp', 'sqrt2', '', n))
    rows.append(('2^N', 10**6, 'pilk', [], '2 1000000^p', 'pow2', '', 10))
    rows.append(('3^N hex', 10**5, 'pilk', [], '16o3 100000^p', 'pow3hex', '', 16))
    for n in (1000, 3000) if quick else (1000, 3000, 10000):
        rows.append(('4*a(1)', n, 'vorn', ['-l'], f'scale={n}; 4*a(1)\n', 'pi', '', n))
    for f, arg in (('e', 1), ('l', 2), ('s', 1)):
        for n in (1000,) if quick else (1000, 10000):
            rows.append((f'{f}({arg})', n, 'vorn', ['-l'], f'scale={n}; {f}({arg})\n', f, '', 0))
    loop = 10**5 if quick else 10**6
    rows.append(('sum loop', loop, 'vorn', [],
                 f's=0; for(i=1;i<={loop};i++) s+=i; s\n', 'sum', '', loop))
    rows.append(('sum loop', loop, 'pilk', [],
                 f'0ss1si[lsli+ssli1+si{loop + 1} li<l]slllxlsp', 'sum', '', loop))
    rows.append(('20000!', 20000, 'vorn', [],
                 'f=1; for(i=2;i<=20000;i++) f*=i; f\n', 'fact', '', 20000))
    n = 10**5 if quick else 10**6
    x = digits(rng, n)
    rows.append(('echo literal', n, 'pilk', [], f'{x}p', 'echo', x, 0))
    rows.append(('echo read()', n, 'vorn', ['READ'], f'{x}\n', 'echo', x, 0))
    return rows


def run(cmd, stdin_path, timeout):
    """Wall time in seconds, peak resident memory in KiB and stdout of one
    process, or None on a time-out or failure. /usr/bin/time -f reports the memory:
    a child of this (large) process would inherit its peak."""
    with open(stdin_path, 'rb') as inp, tempfile.TemporaryFile() as out, \
            tempfile.NamedTemporaryFile('r') as mem:
        start = time.perf_counter()
        p = subprocess.Popen(['/usr/bin/time', '-f', '%M', '-o', mem.name] + cmd,
                             stdin=inp, stdout=out, stderr=subprocess.DEVNULL)
        timer = threading.Timer(timeout, p.kill)  # a blocking wait measures exactly
        timer.start()
        p.wait()
        elapsed = time.perf_counter() - start
        timer.cancel()
        if elapsed >= timeout:
            return None
        if p.returncode != 0:
            return None
        out.seek(0)
        return elapsed, int(mem.read().split()[-1]), out.read().decode()


def measure(cmd, stdin_path, runs, timeout):
    results = []
    for _ in range(runs):
        r = run(cmd, stdin_path, timeout)
        if r is None:
            return None
        results.append(r)
        if r[0] * runs > 4 * timeout:  # one slow run is enough
            break
    return (statistics.median(r[0] for r in results), max(r[1] for r in results), results[0][2])


def canonical(text):
    """Output without line continuations, blanks or case, for comparing."""
    return text.replace('\\\n', '').replace(' ', '').strip().upper()


def ratio(a, b):
    return f'{a / b:6.2f}' if a and b else '     -'


def fmt_time(t):
    return f'{t * 1000:9.1f}' if t is not None else '        -'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build/release')
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--timeout', type=float, default=60)
    ap.add_argument('--only', default='')
    ap.add_argument('--quick', action='store_true')
    args = ap.parse_args()
    programs = {'pilk': os.path.join(args.build, 'bin', 'pilk'),
                'vorn': os.path.join(args.build, 'bin', 'vorn')}
    gmp = os.path.join(args.build, 'bench', 'gmp_peer')
    have_gmp = os.path.exists(gmp)
    only = set(args.only.split(',')) if args.only else None
    print(f'cores: {os.cpu_count()}; runs: {args.runs}, median; times in ms; memory peak RSS in MiB')
    print(f'{"workload":14} {"size":>8} {"prog":4} {"ours":>9} {"decimal":>9} {"ratio":>6}'
          f' {"gmp":>9} {"ratio":>6} {"mem":>7} {"mem py":>7} {"ratio":>6}  same')
    with tempfile.TemporaryDirectory() as tmp:
        for name, size, prog, pargs, text, peer, peer_text, gmp_n in workloads(args.quick):
            if only and name not in only:
                continue
            ours_in = os.path.join(tmp, 'ours')
            peer_in = os.path.join(tmp, 'peer')
            cmd = [programs[prog]] + pargs
            if pargs == ['READ']:  # the program in a file, the number on standard input
                prog_file = os.path.join(tmp, 'read.vorn')
                with open(prog_file, 'w') as f:
                    f.write('x=read()\nx\nquit\n')
                cmd = [programs[prog], prog_file]
            with open(ours_in, 'w') as f:
                f.write(text)
            with open(peer_in, 'w') as f:
                f.write(peer_text)
            ours = measure(cmd, ours_in, args.runs, args.timeout) if os.path.exists(cmd[0]) else None
            py = measure([sys.executable, os.path.join(HERE, 'peers.py'), peer, str(size)],
                         peer_in, args.runs, args.timeout)
            g = None
            if have_gmp and peer in ('mul', 'div', 'inv7', 'sqrt2', 'pi', 'sum', 'fact', 'echo',
                                     'pow2', 'pow3hex'):
                gmp_in = peer_in
                gw, gn = peer, gmp_n or size
                if peer in ('pow2', 'pow3hex'):
                    gmp_in = os.path.join(tmp, 'gmp')
                    with open(gmp_in, 'w') as f:
                        f.write('2 1000000' if peer == 'pow2' else '3 100000')
                    gw = 'pow'
                g = measure([gmp, gw, str(gn)], gmp_in, args.runs, args.timeout)
            same = ''
            if ours and py:
                a, b = canonical(ours[2]), canonical(py[2])
                same = 'yes' if a == b else 'NO'
                if peer == 'sqrt2' and a != b and a[:-1] == b[:-1]:
                    same = 'last'  # the iteration may end one unit below the truncated root
            t_ours, t_py, t_g = (r[0] if r else None for r in (ours, py, g))
            m_ours, m_py = (r[1] / 1024 if r else None for r in (ours, py))
            print(f'{name:14} {size:8} {prog:4} {fmt_time(t_ours)} {fmt_time(t_py)} {ratio(t_ours, t_py)}'
                  f' {fmt_time(t_g)} {ratio(t_ours, t_g)}'
                  f' {m_ours or 0:7.1f} {m_py or 0:7.1f} {ratio(m_ours, m_py)}  {same}', flush=True)


if __name__ == '__main__':
    main()
