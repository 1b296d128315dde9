#!/usr/bin/env python3
"""Whole-program runner: times each workload as a whole process, several
runs, median, for pilk and vorn and for their peers side by side, and prints
per workload and program the times, the ratios project/peer, the peak
memory and whether every tool printed the same result.

Peers, each where it is installed: Python's decimal (bench/peers.py), gp
(Debian package pari-gp), calc (package apcalc, run as calc -q -f FILE) and
binary big integers (bench/gmp_peer, built when GMP is found).

Usage: run_peers.py [--build DIR] [--runs N] [--timeout S] [--only NAME,...]
                    [--tools TOOL,...] [--quick]
DIR is a build directory holding the programs as bin/pilk and bin/vorn, or
as pilk/pilk and vorn/front/vorn (default: build/release). NAME is a
workload (mul, div, inv7, sqrt2, pow2, pow3hex, pi, e, l, s, loop, fact,
mulrep, divrep, echo); TOOL one of ours, py, gp, calc, gmp.
"""

import argparse
import dataclasses
import decimal
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = ('py', 'gp', 'calc', 'gmp')


@dataclasses.dataclass
class Job:
    """One workload at one size. ours maps pilk or vorn to (arguments,
    program text, text on standard input or None); the program goes on
    standard input unless there is such a text, then it is a file operand.
    peers maps a peer to what it runs: py and gmp (workload, N, input
    text), gp its program on standard input, calc its program file.
    check says how a peer's output must agree with ours: exact, last (the
    same but for the last digit), approx (within 10^-(size-3)) or none
    (gmp_peer prints a real as the integer of its digits)."""
    name: str
    size: int
    ours: dict
    peers: dict
    check: dict = dataclasses.field(default_factory=dict)


def digits(rng, n):
    return str(rng.randint(1, 9)) + ''.join(rng.choice('0123456789') for _ in range(n - 1))


def exact_job(name, size, ours, py, gp, calc, gmp=None):
    peers = {'py': py, 'gp': gp, 'calc': calc}
    if gmp:
        peers['gmp'] = gmp
    return Job(name, size, ours, peers)


def real_job(name, n, ours, py, gp, calc, gmp=None, py_check='exact'):
    """A job printing n fraction digits: the peers that round or use other
    algorithms agree to within a few units of the last place."""
    job = exact_job(name, n, ours, py, gp, calc, gmp)
    job.check = {'py': py_check, 'gp': 'approx', 'calc': 'approx', 'gmp': 'none'}
    return job


def arithmetic_jobs(rng, quick):
    big = (10**4, 10**5) if quick else (10**4, 10**5, 10**6)
    jobs = []
    for n in big:
        a, b = digits(rng, n), digits(rng, n)
        jobs.append(exact_job('mul', n, {'pilk': ([], f'{a} {b}*p', None)},
                              ('mul', n, f'{a} {b}'), f'print({a}*{b})', f'print {a}*{b};',
                              ('mul', n, f'{a} {b}')))
    for n in big:
        a, b = digits(rng, n), digits(rng, n // 2)
        jobs.append(exact_job('div', n, {'pilk': ([], f'{a} {b}/p', None)},
                              ('div', n, f'{a} {b}'), f'print({a}\\{b})', f'print {a}//{b};',
                              ('div', n, f'{a} {b}')))
    for n in big:
        jobs.append(real_job('inv7', n, {'pilk': ([], f'{n}k1 7/p', None)}, ('inv7', n, ''),
                             f'default(realprecision,{n}); print(1/7.)',
                             f'c=config("display",{n}); c=config("outround",0); print 1/7;',
                             ('inv7', n, '')))
    for n in (10**3, 10**4) if quick else (10**3, 10**4, 10**5):
        jobs.append(real_job('sqrt2', n, {'pilk': ([], f'{n}k2vp', None)}, ('sqrt2', n, ''),
                             f'default(realprecision,{n + 1}); print(sqrt(2))',
                             f'c=config("display",{n}); c=config("outround",0); '
                             f'print sqrt(2,1e-{n},0);', ('sqrt2', n, ''), py_check='last'))
    jobs.append(exact_job('pow2', 10**6, {'pilk': ([], '2 1000000^p', None)},
                          ('pow2', 10**6, ''), 'print(2^1000000)', 'print 2^1000000;',
                          ('pow', 10, '2 1000000')))
    jobs.append(exact_job('pow3hex', 10**5, {'pilk': ([], '16o3 100000^p', None)},
                          ('pow3hex', 10**5, ''), 'printf("%X\\n",3^100000)',
                          'b=base(16); print 3^100000;', ('pow', 16, '3 100000')))
    return jobs


def library_jobs(quick):
    """The math library; py runs the same algorithms step by step, so it
    must print the same digits; gp and calc use their own."""
    jobs = []
    for n in (1000, 3000) if quick else (1000, 3000, 10000):
        jobs.append(real_job('pi', n, {'vorn': (['-l'], f'scale={n}; 4*a(1)\n', None)},
                             ('pi', n, ''), f'default(realprecision,{n + 1}); print(Pi)',
                             f'c=config("display",{n}); print pi(1e-{n});', ('pi', n, '')))
    calls = {'e': ('e(1)', 'exp(1)', 'exp(1,1e-{n})'), 'l': ('l(2)', 'log(2)', 'ln(2,1e-{n})'),
             's': ('s(1)', 'sin(1)', 'sin(1,1e-{n})')}
    for f, (call, gp_call, calc_call) in calls.items():
        for n in (1000,) if quick else (1000, 10000):
            jobs.append(real_job(f, n, {'vorn': (['-l'], f'scale={n}; {call}\n', None)},
                                 (f, n, ''), f'default(realprecision,{n + 1}); print({gp_call})',
                                 f'c=config("display",{n}); print {calc_call.format(n=n)};'))
    return jobs


def loop_jobs(quick):
    """Interpreted loops: a counter, a factorial, and products and
    quotients of fixed operands repeated R times."""
    rng = random.Random(12)
    jobs = []
    loop = 10**5 if quick else 10**6
    jobs.append(exact_job(
        'loop', loop,
        {'vorn': ([], f's=0\nfor(i=1;i<={loop};i++) s+=i\ns\n', None),
         'pilk': ([], f'0ss1si[lsli+ssli1+si{loop + 1} li<l]slllxlsp', None)},
        ('sum', loop, ''), f's=0; for(i=1,{loop},s+=i); print(s)',
        f's=0; for (i=1; i<={loop}; i++) s+=i; print s;', ('sum', loop, '')))
    for n in (5000, 20000):
        jobs.append(exact_job(
            'fact', n,
            {'vorn': ([], f'f=1\nfor(i=2;i<={n};i++) f*=i\nf\n', None),
             'pilk': ([], f'1sf1si[li1+dsilf*sfli{n}>m]smlmxlfp', None)},
            ('fact', n, ''), f'f=1; for(i=2,{n},f*=i); print(f)',
            f'f=1; for (i=2; i<={n}; i++) f*=i; print f;', ('fact', n, '')))
    sizes = ((100, 10**5), (1000, 20000), (10**4, 400))
    for n, r in sizes:
        a, b = digits(rng, n), digits(rng, n)
        jobs.append(exact_job(
            'mulrep', n,
            {'vorn': ([], f'a={a}\nb={b}\nfor(i=0;i<{r};i++) c=a*b\nc\n', None),
             'pilk': ([], f'{a}sa{b}sb0si[lalb*scli1+dsili{r}>m]smlmxlcp', None)},
            ('mulrep', r, f'{a} {b}'), f'a={a}; b={b}; for(i=1,{r},c=a*b); print(c)',
            f'a={a}; b={b}; for (i=0; i<{r}; i++) c=a*b; print c;', ('mulrep', r, f'{a} {b}')))
    for n, r in sizes:
        a, c, b = digits(rng, n), digits(rng, n), digits(rng, n)
        # One vorn item holds at most 16384 bytes of code: the 2N-digit
        # dividend is made by a product, not written out.
        jobs.append(exact_job(
            'divrep', n,
            {'vorn': ([], f'p={a}\np=p*{c}\nb={b}\nfor(i=0;i<{r};i++) q=p/b\nq\n', None),
             'pilk': ([], f'{a} {c}*sp{b}sb0si[lplb/sqli1+dsili{r}>m]smlmxlqp', None)},
            ('divrep', r, f'{a} {c} {b}'), f'p={a}*{c}; b={b}; for(i=1,{r},q=p\\b); print(q)',
            f'p={a}*{c}; b={b}; for (i=0; i<{r}; i++) q=p//b; print q;',
            ('divrep', r, f'{a} {c} {b}')))
    return jobs


def echo_jobs(rng, quick):
    n = 10**5 if quick else 10**6
    x = digits(rng, n)
    return [exact_job('echo', n,
                      {'pilk': ([], f'{x}p', None),
                       'vorn': ([], 'x=read()\nx\nquit\n', f'{x}\n')},
                      ('echo', n, x), f'print({x})', f'print {x};', ('echo', n, x))]


def workloads(quick):
    rng = random.Random(8)
    return (arithmetic_jobs(rng, quick) + library_jobs(quick) + loop_jobs(quick)
            + echo_jobs(rng, quick))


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
    """Output without line continuations, blanks, a leading 0 before the
    point, an approximation mark, a 0x prefix or case, for comparing."""
    s = text.replace('\\\n', '').replace(' ', '').replace('~', '').strip().upper()
    if s.startswith('0X'):
        s = s[2:]
    if s.startswith('0.'):
        s = s[1:]
    return s


def agrees(ours, theirs, how, size):
    a, b = canonical(ours), canonical(theirs)
    if how == 'none':
        return True
    if how == 'exact' or a == b:
        return a == b
    if how == 'last':  # the Newton iteration may end one unit below the truncated root
        return len(a) == len(b) and a[:-1] == b[:-1]
    ctx = decimal.Context(prec=len(a) + len(b) + 10)
    try:
        diff = ctx.subtract(decimal.Decimal(a), decimal.Decimal(b))
    except decimal.InvalidOperation:
        return False
    return abs(diff) <= decimal.Decimal(10) ** (3 - size)


def find_programs(build):
    """pilk and vorn of a build tree, in either layout."""
    found = {}
    for prog, old in (('pilk', ('pilk', 'pilk')), ('vorn', ('vorn', 'front', 'vorn'))):
        for path in (os.path.join(build, 'bin', prog), os.path.join(build, *old)):
            if os.path.exists(path):
                found[prog] = path
                break
    return found


def peer_commands(build):
    """How each installed peer is started, before its workload's arguments."""
    cmds = {'py': [sys.executable, '-S', os.path.join(HERE, 'peers.py')]}
    if shutil.which('gp'):
        cmds['gp'] = ['gp', '-q', '-f', '--default', 'parisizemax=4000000000']
    if shutil.which('calc'):
        cmds['calc'] = ['calc', '-q', '-f']
    for path in (os.path.join(build, 'bench', 'gmp_peer'), os.path.join(build, 'bin', 'gmp_peer')):
        if os.path.exists(path):
            cmds['gmp'] = [path]
            break
    return cmds


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)
    return path


def run_peer(peer, base, plan, tmp, args):
    """Times one peer on its part of a job."""
    stdin = os.path.join(tmp, 'peer_in')
    if peer in ('py', 'gmp'):
        workload, n, text = plan
        return measure(base + [workload, str(n)], write(stdin, text), args.runs, args.timeout)
    if peer == 'gp':
        return measure(base, write(stdin, plan + '\n'), args.runs, args.timeout)
    prog = write(os.path.join(tmp, 'peer.cal'), plan + '\n')
    return measure(base + [prog], write(stdin, ''), args.runs, args.timeout)


def run_ours(path, plan, tmp, args):
    pargs, text, stdin_text = plan
    stdin = os.path.join(tmp, 'ours_in')
    if stdin_text is None:
        return measure([path] + pargs, write(stdin, text), args.runs, args.timeout)
    prog = write(os.path.join(tmp, 'ours_prog'), text)
    return measure([path] + pargs + [prog], write(stdin, stdin_text), args.runs, args.timeout)


def ratio(a, b):
    return f'{a / b:6.2f}' if a and b else '     -'


def fmt_time(t):
    return f'{t * 1000:9.1f}' if t is not None else '        -'


def header(shown):
    cols = ''.join(f' {p:>9} {"ratio":>6}' for p in shown)
    print(f'{"workload":8} {"size":>8} {"prog":4} {"ours":>9}{cols}'
          f' {"mem":>7} {"mem py":>7} {"ratio":>6}  same')


def report(job, prog, ours, peers, shown):
    """One table row; same lists the peers whose output differs from ours."""
    t_ours = ours[0] if ours else None
    cols = ''
    for p in shown:
        t = peers[p][0] if peers.get(p) else None
        cols += f' {fmt_time(t)} {ratio(t_ours, t)}'
    m_ours = ours[1] / 1024 if ours else None
    m_py = peers['py'][1] / 1024 if peers.get('py') else None
    differ = [p for p, r in peers.items()
              if ours and r and not agrees(ours[2], r[2], job.check.get(p, 'exact'), job.size)]
    same = 'NO: ' + ','.join(differ) if differ else ('yes' if ours and any(peers.values()) else '')
    print(f'{job.name:8} {job.size:8} {prog:4} {fmt_time(t_ours)}{cols}'
          f' {m_ours or 0:7.1f} {m_py or 0:7.1f} {ratio(m_ours, m_py)}  {same}', flush=True)
    return not differ


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build/release')
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--timeout', type=float, default=60)
    ap.add_argument('--only', default='')
    ap.add_argument('--tools', default='ours,' + ','.join(PEERS))
    ap.add_argument('--quick', action='store_true')
    args = ap.parse_args()
    programs = find_programs(args.build)
    tools = set(args.tools.split(','))
    peer_cmds = {p: c for p, c in peer_commands(args.build).items() if p in tools}
    shown = [p for p in PEERS if p in peer_cmds]
    only = set(args.only.split(',')) if args.only else None
    print(f'cores: {os.cpu_count()}; runs: {args.runs}, median; times in ms;'
          f' memory peak RSS in MiB; peers: {", ".join(shown) or "none"}')
    header(shown)
    all_agree = True
    with tempfile.TemporaryDirectory() as tmp:
        for job in workloads(args.quick):
            if only and job.name not in only:
                continue
            peers = {p: run_peer(p, peer_cmds[p], plan, tmp, args)
                     for p, plan in job.peers.items() if p in peer_cmds}
            for prog, plan in job.ours.items():
                ours = None
                if 'ours' in tools and prog in programs:
                    ours = run_ours(programs[prog], plan, tmp, args)
                all_agree &= report(job, prog, ours, peers, shown)
    return 0 if all_agree else 1


if __name__ == '__main__':
    sys.exit(main())
