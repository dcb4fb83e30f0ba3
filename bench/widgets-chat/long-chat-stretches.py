#!/usr/bin/env python3
# Lines the client's main-thread stretches up with the chat lines the world
# said: the world's log has "chat KIND UNITS at SECONDS" for each line as it
# went out, the sampler's stretches file "START MS CPU_MS [running]" for each
# stretch, both on the machine's monotonic clock. The long line's frame is the
# longest stretch running within half a second of its going out; the lines
# that came while it ran are charged together the stretch of most processor
# time within 0.3 s of its end, and each line after it the one within 0.3 s
# of its going out. Prints a line for each, then one "figures" line: the long
# line's ms and cpu ms, the worst following line's ms and cpu ms (those that
# came after the long line's frame), their number and the median processor
# time of all the other stretches (an idle frame).
#   usage: long-chat-stretches.py <world log> <stretches file>
import statistics
import sys


def main():
    said = []  # (at, kind, units)
    with open(sys.argv[1]) as log:
        for line in log:
            words = line.split()
            if len(words) == 5 and words[0] == "chat" and words[3] == "at":
                said.append((float(words[4]), words[1], int(words[2])))
    stretches = []  # (start, end, ms, cpu ms, running)
    with open(sys.argv[2]) as table:
        for line in table:
            words = line.split()
            start, ms, cpu = float(words[0]), float(words[1]), float(words[2])
            stretches.append((start, start + ms / 1e3, ms, cpu, len(words) > 3))
    longs = [entry for entry in said if entry[1] == "long"]
    if not longs:
        print("no long line in the world's log")
        return 1

    def within(begin, span, exclude=None):
        return [s for s in stretches if s[1] > begin and s[0] < begin + span and s is not exclude]

    at, _, units = longs[-1]
    taken = within(at, 0.5)
    if not taken:
        print(f"long line of {units} units: no stretch of the main thread took it (sampled too short?)")
        return 1
    frame = max(taken, key=lambda s: s[2])
    running = " (still running when sampling ended)" if frame[4] else ""
    print(f"long line of {units} units: {frame[2]:8.1f} ms (cpu {frame[3]:8.1f} ms), from {frame[0] - at:+.3f} s"
          f"{running}")
    # Lines that came while the long line's frame ran wait for it to end and
    # are taken together after it: one figure for them all.
    queued = [entry for entry in said if at < entry[0] < frame[1]]
    if queued:
        candidates = within(frame[1], 0.3, frame)
        if candidates:
            one = max(candidates, key=lambda s: s[3])
            print(f"  {len(queued)} lines came meanwhile, taken after it: {one[2]:8.1f} ms (cpu {one[3]:7.1f} ms)")
    worst = (0.0, 0.0)
    after = 0
    last = max(s[1] for s in stretches)
    for when, kind, count in said:
        if when < frame[1] or when + 0.3 > last:
            continue
        candidates = within(when, 0.3, frame)
        if not candidates:
            continue
        one = max(candidates, key=lambda s: s[3])
        after += 1
        worst = max(worst, (one[2], one[3]), key=lambda w: w[1])
        print(f"  {kind:7} {count:3} units at {when - at:+7.2f} s: {one[2]:8.1f} ms (cpu {one[3]:7.1f} ms)")
    others = [s[3] for s in stretches if s is not frame]
    idle = statistics.median(others) if others else 0.0
    print(f"figures: long {frame[2]:.1f} cpu {frame[3]:.1f} after {worst[0]:.1f} cpu {worst[1]:.1f} lines {after} "
          f"idle_cpu {idle:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
