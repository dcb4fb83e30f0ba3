#!/usr/bin/env python3
"""Writes the shipped classic match records under resources/data/manual/.

Eight invented tournament series (4..8 for members), two sets each and five
games a set. Every game is a self-play of our own engines (qp_gomoku) under
its set's rule, at mixed strengths, from a fixed seed, so a run gives the same
files. Forbidden-move rules use the renju engine, the others the free-style
one. Each game's Result is what the engine's game ended with (0 black five,
1 white five, 2 draw). The plain sources are committed; the build enciphers
them (one "enc" line each in resources/data/tables.txt, which this script
rewrites between its markers).

usage: make_classic.py path/to/qp_gomoku
"""
import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', '..', 'resources', 'data')
BEGIN = '# --- classic match records (tools/classic/make_classic.py) ---'
END = '# --- end of classic match records ---'

SERIES = [
    (1, '青枰名人战', '一年一度的名人战，历届冠军的对局精选。'),
    (2, '江南棋王赛', '江南各地高手云集的棋王赛。'),
    (3, '新锐挑战赛', '年轻棋手的舞台，攻势凌厉。'),
    (4, '会员邀请赛', '会员专享：邀请赛的精彩对局。'),
    (5, '大师对抗赛', '会员专享：大师之间的对抗。'),
    (6, '海外交流赛', '会员专享：与海外棋手的交流对局。'),
    (7, '连珠职业联赛', '会员专享：职业联赛的关键对局。'),
    (8, '百强争霸赛', '会员专享：百强棋手的争霸之战。'),
]
RULES = [1, 31, 6, 32, 2, 7, 3, 8, 4, 31, 5, 6, 1, 32, 31, 8]
PLAYERS = ['林风', '陈雪', '赵云舟', '周明', '吴桐', '郑一帆', '孙晓', '钱江', '李墨', '王岚',
           '何远', '许诺', '高山', '马良', '宋词', '唐诗']
FORBIDDEN = {1, 2, 3, 4, 5, 31}


def selfplay(tool, rule, seed, strength):
    if rule in FORBIDDEN:
        args = [tool, 'selfplay', '--engine', 'renju', '--nodes', str(strength * 100), '--games', '1', '--seed', str(seed)]
    else:
        args = [tool, 'selfplay', '--engine', 'gomoku', '--depth', str(1 + strength % 3), '--nodes', str(strength * 60),
                '--games', '1', '--seed', str(seed)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    moves = [(int(x), int(y)) for x, y in re.findall(r'move \d+ \w+ \((\d+), (\d+)\)', out)]
    if 'black wins' in out:
        result = 0
    elif 'white wins' in out:
        result = 1
    else:
        result = 2
    return moves, result


def container(moves):
    body = b''.join(struct.pack('<BBB', x, y, 1 if i % 2 == 0 else 2) for i, (x, y) in enumerate(moves))
    return struct.pack('<HHHH', 0, len(body), 0, 0) + body


def main():
    tool = sys.argv[1]
    manual = os.path.join(DATA, 'manual')
    os.makedirs(manual, exist_ok=True)
    lines = []
    with open(os.path.join(manual, 'matchtypeinfo.csv'), 'w', encoding='utf-8') as f:
        f.write('MatchType,TypeName,MatchTypeInfo\n')
        for t, name, info in SERIES:
            f.write('%d,%s,%s\n' % (t, name, info))
    lines.append('manual/matchtypeinfo.csv manual/matchtypeinfo.csv enc')
    sets = []
    with open(os.path.join(manual, 'matchmanualset.csv'), 'w', encoding='utf-8') as f:
        f.write('MatchType,MainIndex,GameRule,Games,MatchName,MatchInfo\n')
        index = 0
        for t, name, _ in SERIES:
            for edition in (1, 2):
                index += 1
                rule = RULES[index - 1]
                f.write('%d,%d,%d,5,第%d届%s,%d年 共五局\n' % (t, index, rule, edition, name, 2018 + edition + t % 3))
                sets.append((t, index, rule, name, edition))
    lines.append('manual/matchmanualset.csv manual/matchmanualset.csv enc')
    for t, s, rule, name, edition in sets:
        folder = 'manual/matchtype%d/gameset%d' % (t, s)
        os.makedirs(os.path.join(DATA, folder), exist_ok=True)
        rows = ['SubIndex,Result,Swap,BlackPlayer,WhitePlayer,Tournament,Round,DateTime,Alterlation']
        for sub in range(1, 6):
            seed = s * 100 + sub
            moves, result = selfplay(tool, rule, seed, 1 + (s + sub) % 5)
            game = '%s/gameset%d_game_%03d.cm' % (folder, s, sub)
            with open(os.path.join(DATA, game), 'wb') as g:
                g.write(container(moves))
            lines.append('%s %s enc' % (game, game))
            black = PLAYERS[(s + sub) % len(PLAYERS)]
            white = PLAYERS[(s * 3 + sub * 5 + 1) % len(PLAYERS)]
            if white == black:
                white = PLAYERS[(s * 3 + sub * 5 + 2) % len(PLAYERS)]
            swap = 1 if rule in (1, 2, 7, 8, 32) and sub % 2 == 0 else 0
            alter = str(2 if rule == 2 else 3 + sub % 3) if rule in (1, 2, 4) else ''
            rows.append('%d,%d,%d,%s,%s,第%d届%s,%s,%d-%02d-%02d,%s' % (
                sub, result, swap, black, white, edition, name, str(sub) if sub < 5 else '', 2018 + edition + t % 3,
                3 + sub, 10 + sub, alter))
        table = '%s/gameset%d.csv' % (folder, s)
        with open(os.path.join(DATA, table), 'w', encoding='utf-8') as f:
            f.write('\n'.join(rows) + '\n')
        lines.append('%s %s enc' % (table, table))

    path = os.path.join(DATA, 'tables.txt')
    text = open(path, encoding='utf-8').read()
    if BEGIN in text:
        text = text[:text.index(BEGIN)] + text[text.index(END) + len(END) + 1:]
    text = text.rstrip('\n') + '\n' + BEGIN + '\n' + '\n'.join(lines) + '\n' + END + '\n'
    open(path, 'w', encoding='utf-8').write(text)


if __name__ == '__main__':
    main()
