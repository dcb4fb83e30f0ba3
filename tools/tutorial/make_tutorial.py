#!/usr/bin/env python3
"""Writes the guide's tutorial positions, resources/data/tutorial/level_0_<i>.cm.

Each position is a plain record container: a header of four little-endian
16-bit values {0, record bytes, title bytes, text bytes}, three-byte records
{x, y, kind} (x the column from the left, y the row from the top, both 0..14;
kind 1 black, 2 white, 3/4 a pass, 65..90 a letter mark) and two UTF-16
texts, the title and the explanation. Points are written as "H8": column
letter A..O, row number 15 at the top down to 1 at the bottom.

Run it again after editing a position; the files are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'resources', 'data', 'tutorial')


def point(text):
    column = ord(text[0]) - ord('A')
    row = int(text[1:])
    assert 0 <= column < 15 and 1 <= row <= 15, text
    return column, 15 - row


def stones(black, white=(), marks=()):
    """Black and white stones alternate from black; marks are (point, letter)."""
    records = []
    black, white = list(black), list(white)
    for i in range(max(len(black), len(white))):
        if i < len(black):
            records.append(point(black[i]) + (1,))
        if i < len(white):
            records.append(point(white[i]) + (2,))
    for where, letter in marks:
        records.append(point(where) + (ord(letter),))
    return records


POSITIONS = [
    ('棋盘与坐标', stones(['H8']),
     '五子棋在15×15的棋盘上进行。横线从左到右标A到O，竖线从下到上标1到15。'
     '左上角是A15，右下角是O1，正中的黑子落在天元H8。'),
    ('黑先白后', stones(['H8'], ['I9']),
     '黑方先在棋盘上落子，双方轮流各下一子。棋子落在交叉点上，落下后不能移动。'),
    ('连成五子', stones(['D8', 'E8', 'F8', 'G8', 'H8'], ['D9', 'E10', 'G9', 'H10']),
     '先在横、竖或斜方向上连成五个同色棋子的一方获胜。这里黑方横向连成五子。'),
    ('斜线五连', stones(['E4', 'F5', 'G6', 'H7', 'I8'], ['F4', 'G5', 'H6', 'J8']),
     '斜线上连成的五子同样获胜。注意观察棋盘上的每一个方向。'),
    ('冲四', stones(['E8', 'F8', 'G8', 'H8'], ['D8', 'F9', 'G10'], [('I8', 'A')]),
     '再下一子就能成五的四子叫作“四”。黑方在A点落子即可获胜，白方必须挡住A点。'),
    ('活四', stones(['F8', 'G8', 'H8', 'I8'], ['F9', 'G10', 'H10'], [('E8', 'A'), ('J8', 'B')]),
     '两端都能成五的四叫作活四。A、B两点白方只能挡住一点，活四必胜。'),
    ('活三', stones(['G8', 'H8', 'I8'], ['G9', 'H10'], [('F8', 'A'), ('J8', 'B')]),
     '再下一子就能成为活四的三子叫作活三。对方通常要在A或B点防守。'),
    ('禁手：三三', stones(['G8', 'H9', 'G10', 'I9'], ['F7', 'J7', 'E11'], [('G9', 'X')]),
     '黑方一子同时形成两个活三叫作三三禁手。黑方在X点落子就是三三，判负。'),
    ('禁手：四四', stones(['E8', 'F8', 'G8', 'H10', 'H11', 'H12'], ['D8', 'H13', 'J9', 'K10'], [('H8', 'X')]),
     '黑方一子同时形成两个四叫作四四禁手。黑方在X点落子形成两个四，判负。'),
    ('禁手：长连', stones(['D8', 'E8', 'F8', 'H8', 'I8'], ['D9', 'E9', 'F9', 'H9'], [('G8', 'X')]),
     '黑方连成六子或更多叫作长连禁手。黑方在X点落子成为六连，判负。白方长连则算获胜。'),
    ('开局与交换', stones(['H8', 'I9'], ['I8']),
     '正式比赛中，先下的三手由一方摆出，另一方可以选择执黑或执白，这叫“三手交换”。'),
    ('五手打点', stones(['H8', 'I9'], ['I8', 'J10'], [('G7', 'A'), ('J7', 'B')]),
     '第五手时黑方提出几个打点，由白方选择其中一个留下，再由白方下第六手。恭喜你完成了基础指引！'),
]


def container(records, title, text):
    body = b''.join(struct.pack('<BBB', x, y, kind) for x, y, kind in records)
    t1 = title.encode('utf-16-le')
    t2 = text.encode('utf-16-le')
    return struct.pack('<HHHH', 0, len(body), len(t1), len(t2)) + body + t1 + t2


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (title, records, text) in enumerate(POSITIONS):
        cells = [(x, y) for x, y, kind in records if kind not in (3, 4)]
        assert len(cells) == len(set(cells)), title
        with open(os.path.join(OUT, 'level_0_%d.cm' % i), 'wb') as f:
            f.write(container(records, title, text))


if __name__ == '__main__':
    main()
