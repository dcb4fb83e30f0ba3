#!/usr/bin/env python3
"""Makes the sound table's MP3 files: effects synthesised with sox, spoken
clips in Mandarin through espeak-ng, short generated music; encoded with lame.

usage: make_sounds.py --table resources/sound/sounds.txt --out <resource root> --work <scratch folder>

The same table gives the same files (fixed seeds, sox -R); the MP3 encoder is
deterministic for the same WAV input on the same lame version.
"""
import argparse
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys

RATE = '44100'
PENTATONIC = [0, 2, 4, 7, 9]


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError('%s failed: %s' % (' '.join(cmd[:3]), result.stderr.decode(errors='replace')[-400:]))


def sox_synth(chain, out):
    run(['sox', '-R', '-n', '-r', RATE, '-c', '1', '-b', '16', out] + shlex.split(chain))


def encode(wav, mp3, bitrate):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    run(['lame', '--quiet', '--noreplaygain', '-m', 'm', '-b', str(bitrate), wav, mp3 + '.tmp'])
    os.replace(mp3 + '.tmp', mp3)


def speech(text, pre, work, name):
    raw = os.path.join(work, name + '.raw.wav')
    voice = os.path.join(work, name + '.voice.wav')
    run(['espeak-ng', '-v', 'cmn', '-s', '135', '-p', '48', '-a', '180', '-w', raw, text])
    run(['sox', '-R', raw, '-r', RATE, '-c', '1', '-b', '16', voice, 'highpass', '120', 'norm', '-2', 'pad', '0.03', '0.08'])
    if not pre:
        return voice
    chime = os.path.join(work, name + '.pre.wav')
    sox_synth(pre, chime)
    both = os.path.join(work, name + '.wav')
    run(['sox', '-R', chime, voice, both, 'norm', '-2'])
    return both


def music(args, work, name):
    seed, seconds, tempo, root, mood = int(args[0]), float(args[1]), float(args[2]), float(args[3]), args[4]
    rng = random.Random(seed)
    beat = 60.0 / tempo
    notes, t, degree = [], 0.0, 5
    phrase = []
    while t < seconds - 2:
        # phrases of 8 notes, repeated once with a varied ending: music, not noise
        if len(phrase) == 8:
            for i, (d, dur) in enumerate(phrase):
                if i >= 6:
                    d = max(0, min(9, d + rng.choice([-1, 1])))
                notes.append((d, dur))
                t += dur
            phrase = []
            continue
        degree = max(0, min(9, degree + rng.choice([-2, -1, -1, 0, 1, 1, 2])))
        dur = beat * rng.choice([0.5, 1, 1, 1, 2] if mood not in ('bouncy', 'drums') else [0.5, 0.5, 1, 1])
        phrase.append((degree, dur))
        notes.append((degree, dur))
        t += dur
    voice = 'sine' if mood in ('quiet', 'slow') else 'pluck'
    chain = []
    for d, dur in notes:
        f = root * 2 ** ((PENTATONIC[d % 5] + 12 * (d // 5)) / 12.0)
        chain.append('synth %.4f %s %.2f fade 0 %.4f %.4f' % (dur, voice, f, dur, dur * 0.85))
    mel = os.path.join(work, name + '.mel.wav')
    sox_synth(' : '.join(chain), mel)
    pad = os.path.join(work, name + '.pad.wav')
    run(['sox', '-R', '-n', '-r', RATE, '-c', '2', '-b', '16', pad, 'synth', '%.2f' % seconds, 'sine', '%.2f' % (root / 2),
         'sine', '%.2f' % (root * 0.75), 'remix', '-', 'tremolo', '0.25', '40', 'vol', '0.16', 'fade', '2', '%.2f' % seconds, '3'])
    parts = [mel, pad]
    if mood in ('drums', 'grand', 'bouncy'):
        drum = os.path.join(work, name + '.drum.wav')
        hit = 0.16
        reps = int(seconds / beat)
        run(['sox', '-R', '-n', '-r', RATE, '-c', '1', '-b', '16', drum, 'synth', '%.3f' % hit, 'sine', '60' if mood != 'bouncy' else '150',
             'fade', '0', '%.3f' % hit, '%.3f' % (hit * 0.9), 'pad', '0', '%.4f' % (beat - hit), 'repeat', str(max(1, reps - 1)), 'vol', '0.7'])
        parts.append(drum)
    mix = os.path.join(work, name + '.wav')
    run(['sox', '-R', '-m'] + parts + [mix, 'reverb', '35', 'remix', '-', 'trim', '0', '%.2f' % seconds, 'fade', '0.5', '%.2f' % seconds, '2.5', 'norm', '-3'])
    return mix


def make(entry, out, work):
    index, path, kind, rest = entry
    name = 's%02d' % index
    if kind == 'sfx':
        wav = os.path.join(work, name + '.wav')
        sox_synth(rest + ' norm -3', wav)
        bitrate = 48
    elif kind == 'speech':
        text, _, pre = rest.partition('|')
        wav = speech(text.strip(), pre.strip(), work, name)
        bitrate = 48
    elif kind == 'music':
        wav = music(rest.split(), work, name)
        bitrate = 56
    else:
        raise RuntimeError('unknown kind %s for %s' % (kind, path))
    encode(wav, os.path.join(out, path), bitrate)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--table', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--work', required=True)
    parser.add_argument('--jobs', type=int, default=4)
    a = parser.parse_args()
    entries = []
    with open(a.table, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            index, path, kind, rest = (line.split(None, 3) + [''])[:4]
            entries.append((int(index), path, kind, rest))
    indexes = sorted(e[0] for e in entries)
    if indexes != list(range(len(entries))):
        sys.exit('make_sounds: the table must number its entries 0..N-1 without gaps')
    os.makedirs(a.work, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for job in [pool.submit(make, e, a.out, a.work) for e in entries]:
            job.result()


if __name__ == '__main__':
    try:
        main()
    except RuntimeError as error:
        sys.exit('make_sounds: %s' % error)
