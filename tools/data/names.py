"""Players of the event: ids, display names and the parts they played."""

MALE = """Albert Alfred Archibald Arthur Bertram Cecil Charles Clarence Cyril Douglas Edgar
Edmund Edward Ernest Frederick George Gerald Harold Harry Henry Herbert Horace Hugh Jack
James John Joseph Leonard Lionel Matthew Maurice Norman Oswald Percy Ralph Reginald Robert
Samuel Sidney Stanley Thomas Victor Walter Wilfred William Ambrose Basil Clement Eustace
Francis Geoffrey Gilbert Howard Leslie Lewis Owen Rupert Stephen Vincent Angus Callum Duncan
Evan Fergus Rhys Dermot Patrick Declan""".split()
FEMALE = """Ada Agnes Alice Annie Beatrice Bertha Clara Constance Dora Dorothy Edith Eleanor
Elsie Emily Ethel Evelyn Florence Gertrude Gladys Grace Harriet Hilda Ida Irene Ivy Jane
Kathleen Lilian Lucy Mabel Margaret Marion Mary Maud Millicent Muriel Nellie Olive Phyllis
Rose Ruth Sarah Sybil Violet Winifred Enid Vera Hester Ellen Louisa Rosalind Honor Joan""".split()
SURNAMES = """Abbott Ashworth Bailey Barlow Barnes Bartram Beckett Bell Bennett Blackwood Booth
Bradshaw Brennan Briggs Brooke Burrows Carver Chadwick Chambers Clifford Coates Cole Collins
Cooper Crawford Cross Dalton Dawson Denton Dixon Doyle Drake Dunmore Eastwood Ellis Elwood
Fairfax Farrell Fenwick Fielding Fleming Fletcher Forbes Foster Fowler Garrett Gibson Goddard
Gordon Graham Grant Greaves Hale Halliday Hammond Harding Hartley Hastings Hawkins Hayward
Henshaw Holloway Holt Howell Hughes Hutchinson Ingram Irving Jarvis Jennings Keane Kemp
Kendall Kirby Lambert Langley Lawson Leigh Lister Lockwood Lowe Maddox Marsh Mason Maxwell
Meredith Merritt Morgan Morley Nash Newbold Norris Oakley Osborne Palmer Parsons Pemberton
Pickering Porter Prescott Quinn Radcliffe Ramsay Rawlings Redfern Rhodes Ridley Rowe Royce
Russell Sadler Saunders Sharp Shaw Shepherd Sinclair Slater Spencer Stanton Sterling Stokes
Sutton Talbot Tanner Thorne Townsend Tremayne Turner Underwood Vaughan Wade Walsh Warburton
Ward Webb Westbrook Wheeler Whitaker Whitfield Wilde Winslow Woodward Wren Yates""".split()
RU_MALE = """Aleksei Andrei Boris Dmitri Fyodor Grigori Ivan Konstantin Mikhail Nikolai Pavel
Pyotr Sergei Stepan Vasili Yakov""".split()
RU_FEMALE = """Anna Darya Yelena Olga Tatiana Vera Zinaida Ksenia""".split()
RU_SURNAMES = """Orlov Sokolov Volkov Belov Morozov Zaitsev Lebedev Kuznetsov Smirnov Popov
Vasnetsov Gromov Kotov Rybakov Sviridov Tikhonov Yermakov Zhukov""".split()
IT_MALE = ["Gennaro", "Salvatore", "Vincenzo", "Ciro"]
IT_SURNAMES = ["Esposito", "Russo", "De Luca", "Caputo", "Ferrara"]

# Parts played, with how many players took each.
ROLES = [
    ("doctor", 24), ("nurse", 30), ("vad", 20), ("orderly", 40), ("officer", 12),
    ("stoker", 25), ("sailor", 20), ("steward", 20), ("cook", 8), ("engineer", 10),
    ("radio", 3), ("quartermaster", 4), ("chaplain", 2), ("patient", 48),
    ("russian", 16), ("italian", 2),
]
FEMALE_ROLES = {"nurse", "vad"}

# Two accounts of the game masters, who speak in the chat but are no players.
GAME_MASTERS = {3: ("Game Master", "#8b0000"), 50: ("The Chronicler", "#1c3f6e")}


class Player:
    __slots__ = ("pid", "name", "role", "female", "russian", "first", "last", "speaks",
                 "weight", "color", "alt_color", "alt_names")

    def __init__(self, pid, first, last, role, female):
        self.pid = pid
        self.first = first
        self.last = last
        self.name = first + " " + last
        self.role = role
        self.female = female
        self.russian = role == "russian"
        self.speaks = False
        self.weight = 1.0
        self.color = None
        self.alt_color = None
        self.alt_names = []


def make_players(rng):
    ids = [i for i in range(1, 345) if i not in GAME_MASTERS]
    ids = sorted(rng.sample(ids, 284))
    roles = []
    for role, count in ROLES:
        roles.extend([role] * count)
    assert len(roles) == 284
    rng.shuffle(roles)
    used = set()
    players = []
    for pid, role in zip(ids, roles):
        female = role in FEMALE_ROLES
        if role == "russian":
            female = rng.random() < 0.3
        while True:
            if role == "russian":
                first = rng.choice(RU_FEMALE if female else RU_MALE)
                last = rng.choice(RU_SURNAMES)
                if female:
                    last = last + "a"
            elif role == "italian":
                first, last = rng.choice(IT_MALE), rng.choice(IT_SURNAMES)
            else:
                first = rng.choice(FEMALE if female else MALE)
                last = rng.choice(SURNAMES)
                if rng.random() < 0.08:
                    first = first + " " + rng.choice("ABCDEFGHJLMRTW") + "."
            if (first, last) not in used:
                used.add((first, last))
                break
        players.append(Player(pid, first, last, role, female))
    return players
