#!/usr/bin/env python3
# The stretches a process's main thread ran without a rest: its state in
# /proc/<pid>/task/<pid>/stat and where it waits (wchan) are sampled every
# half millisecond for the given seconds; a stretch is a run of samples that
# do not find it in the frame loop's rest (asleep in a nanosleep: waits for
# the X server or a lock within a frame are part of the frame). Prints the longest
# stretches (ms, with the processor time the thread spent in each, from
# schedstat), the most processor time of one stretch, and the machine's
# load. A frame that overruns its 40 ms goes
# straight into the next one, so a stretch can span several frames: it is
# what the player waits without an answer. With a ready file, the file is
# made once sampling has begun: the caller waits for it before acting, as
# the interpreter may take longer to start than any fixed pause. With a
# stretches file, every stretch goes there too, one a line: its start on the
# monotonic clock (s), its ms and its processor ms; one still running when
# sampling ends is written with "running" after them.
#   usage: main-thread-stretches.py <pid> <seconds> [count=5] [ready file] [stretches file]
import sys
import time


def read_state(pid):
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        text = stat.read()
    return text[text.rindex(")") + 2]


def read_wchan(pid):
    with open(f"/proc/{pid}/task/{pid}/wchan") as wchan:
        return wchan.read()


def read_cpu_ns(pid):
    with open(f"/proc/{pid}/task/{pid}/schedstat") as stat:
        return int(stat.read().split()[0])


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    stretches = []  # (wall ms, cpu ms, start s)
    started = time.monotonic()
    if len(sys.argv) > 4 and sys.argv[4]:
        open(sys.argv[4], "w").close()
    everything = open(sys.argv[5], "w") if len(sys.argv) > 5 else None
    run_start = None
    run_cpu = 0
    while time.monotonic() - started < seconds:
        try:
            state = read_state(pid)
            resting = state == "S" and "nanosleep" in read_wchan(pid)
            cpu = read_cpu_ns(pid)
        except (FileNotFoundError, ProcessLookupError):
            break
        now = time.monotonic()
        busy = not resting
        if busy and run_start is None:
            run_start, run_cpu = now, cpu
        elif not busy and run_start is not None:
            stretches.append(((now - run_start) * 1e3, (cpu - run_cpu) / 1e6, run_start - started))
            if everything:
                everything.write(f"{run_start:.6f} {stretches[-1][0]:.1f} {stretches[-1][1]:.1f}\n")
            run_start = None
        time.sleep(0.0005)
    if everything:
        if run_start is not None:
            everything.write(f"{run_start:.6f} {(now - run_start) * 1e3:.1f} {(cpu - run_cpu) / 1e6:.1f} running\n")
        everything.close()
    stretches.sort(reverse=True)
    with open("/proc/loadavg") as load:
        loadavg = " ".join(load.read().split()[:3])
    print(f"longest main-thread stretches over {seconds:.0f} s (load average {loadavg}):")
    for wall, cpu, at in stretches[:count]:
        print(f"  {wall:7.1f} ms (cpu {cpu:6.1f} ms) at {at:6.2f} s")
    # On a busy machine a stretch also waits for a core: the processor time
    # is the figure that load does not blur.
    print(f"most cpu in one stretch: {max((cpu for _, cpu, _ in stretches), default=0):.1f} ms")


if __name__ == "__main__":
    main()
