"""Chat texts: what the people aboard say and do, built from a small grammar.

Texts are produced as plain text; the caller escapes them as HTML and joins
lines with "<br>" and a line feed.
"""
import re

G = {
    # --- shared pieces -------------------------------------------------------
    "item": ["bandages", "lint", "carbolic", "iodine", "morphia", "splints", "clean sheets",
             "hot-water bottles", "ether", "chloroform", "gauze", "Lysol", "quinine",
             "kaolin poultices", "safety pins", "enamel basins", "cotton wool", "boracic lint",
             "bed pans", "Bovril", "arrowroot", "brandy", "thermometers", "forceps"],
    "ailment": ["trench foot", "a shrapnel wound", "enteric", "dysentery", "malaria",
                "a gas cough", "frostbite", "a compound fracture", "shell shock", "jaundice",
                "pneumonia", "a septic hand", "a bayonet wound", "sandfly fever",
                "a head wound", "burns", "nephritis", "a fever of a hundred and three"],
    "body": ["leg", "arm", "shoulder", "hand", "foot", "chest", "back", "jaw", "knee", "head"],
    "ward_no": ["A", "B", "C", "D", "E", "F", "G", "H"],
    "weather": ["grey and blowing", "calm as a millpond", "raw and wet", "bright but cold",
                "rough, with a long swell", "warm for November", "foggy", "squally"],
    "sea": ["the Bay", "the Channel", "the Mediterranean", "the Straits", "open water"],
    "time": ["at six bells", "after lunch", "before rounds", "at eight", "tonight",
             "in ten minutes", "after dinner", "at the change of watch", "by noon",
             "first thing tomorrow"],
    "adv": ["quietly", "carefully", "slowly", "briskly", "without a word", "with a sigh",
            "gently", "hastily", "absently", "firmly"],
    "feeling": ["tired", "cold", "hungry", "seasick", "glad", "worried", "restless",
                "homesick", "cross", "cheerful"],
    "food": ["bully beef", "porridge", "boiled mutton", "rice pudding", "kippers",
             "ship's biscuit", "stewed prunes", "cocoa", "strong tea", "Irish stew",
             "cold tongue", "bread and dripping", "toasted cheese", "plum duff"],
    "port": ["Southampton", "Naples", "Mudros", "Malta", "Salonika", "Gibraltar"],
    "regiment": ["the Royal Fusiliers", "the Black Watch", "the Munsters", "the Hampshires",
                 "the Gordon Highlanders", "the Manchesters", "the Worcesters",
                 "the South Wales Borderers", "the Rifle Brigade", "the Devons",
                 "the Argylls", "the Royal Scots"],
    "greeting": ["Good morning", "Evening", "Hello there", "Good afternoon", "Morning",
                 "Ah, there you are", "Good evening"],
    "ack": ["Right you are", "Very good", "Yes", "Of course", "Understood", "Quite so",
            "Aye", "Certainly", "I know", "Fair enough", "Just so"],
    "exclaim": ["Good heavens", "Blimey", "Oh dear", "Good Lord", "Heavens above",
                "Bless me", "Goodness", "Well I never", "Crikey"],
    "object": ["the tea urn", "the chart", "a stack of clean towels", "a mug of cocoa",
               "the medicine trolley", "the ward book", "a lantern", "a folded blanket",
               "the duty roster", "a packet of Woodbines", "a letter", "a tin of biscuits",
               "the enamel jug", "a pair of field glasses", "the logbook", "a coal shovel"],
    "gesture": ["nods", "smiles", "sighs", "shrugs", "frowns", "laughs softly",
                "raises an eyebrow", "looks up", "salutes", "yawns", "shakes {pos} head",
                "glances at the clock", "straightens up", "folds {pos} arms"],
    # --- speech --------------------------------------------------------------
    "s_generic": [
        "{greeting}, {addr}.", "{ack}, {addr}.", "Has anyone seen {other}?",
        "I shall be in the {placename} if anybody wants me.", "{exclaim}, what a day.",
        "Is there any more {food} going?", "The weather out there is {weather}.",
        "I feel rather {feeling} today, to be honest.", "Who left {object} here?",
        "{other} was asking for you {time}.", "Do you know where {other} has got to?",
        "We ought to be past {sea} by tomorrow.", "I will see to it {time}.",
        "Thank you, {addr}. That is very kind.", "Not now, please. I am run off my feet.",
        "Mind the step, it is slippery.", "What time is it, does anyone know?",
        "Have you written home yet?", "I heard we are to call at {port} on the way back.",
        "Somebody has pinched my {object2}.", "Shall we take a turn on deck later?",
        "I could do with a cup of tea.", "Keep your voice down, {addr}.",
        "Did you sleep at all last night?", "The post is closing {time}, so be quick.",
        "{ack}. I'll tell {other}.", "It is colder than I thought.",
        "There is a notice on the board about boat drill.", "I won't say it twice.",
        "That's the third time today!", "The P&O boats are all requisitioned now, I hear.",
        "My brother is a clerk with Smith & Sons in {port}, can you imagine?",
        "Tea & biscuits in the recreation room {time}.", "I have not had a moment to myself since {port}.",
    ],
    "pudding": ["stewed prunes", "rice pudding", "plum duff", "jam roly-poly", "blancmange",
                "spotted dick", "tinned peaches"],
    "object2": ["pencil", "comb", "pipe", "gloves", "scarf", "cap", "penknife", "tin mug"],
    "s_ward": [
        "Sister, bed {bed} needs fresh {item}.", "His temperature is down to ninety-nine.",
        "The man in bed {bed} has {ailment}. Keep an eye on him.",
        "We are short of {item} again.", "Please fetch Doctor {dlast}, quickly.",
        "Dressings {time}, and I want them done properly.",
        "Private {plast} is asking for water again.", "How is the {body} this morning?",
        "Lie still, there's a good fellow.", "You will be home by Christmas, I promise.",
        "Write it in the ward book, please.", "Two more stretcher cases for {ward}.",
        "Keep the screens round bed {bed}.", "He has not eaten since yesterday.",
        "The wound looks clean. No sign of sepsis.", "Give him a quarter of morphia.",
        "The isolation ward is full, Sister.", "Has the {item} come up from stores?",
        "Pulse is thready. I don't like it.", "Doctor, would you look at bed {bed}?",
        "Temperatures every four hours for the whole ward.",
        "I have had {ailment} since the Somme, sir.", "It hurts less today, Sister.",
        "Can I have a cigarette, Sister?", "When do we get to Blighty?",
        "Lights out in ten minutes, gentlemen.", "Sponge him down and change the sheets.",
        "That dressing wants changing every two hours.",
        "Temperature > 101 all night, Sister.", "Pulse < 60 and weak. Fetch the doctor.",
        "Chart it as T. > 102 and tell me at once if it climbs.",
        "Fluids in < fluids out again. I don't like it.",
    ],
    "ward": ["ward {ward_no}", "the isolation ward", "the midship ward", "the aft ward"],
    "s_mess": [
        "Pass the salt, would you?", "The {food} is cold again.", "Is it {food} again tonight?",
        "I would give a week's pay for a decent {food}.", "Who is on the first sitting?",
        "The stewards say there is {pudding} for pudding.", "More tea, {addr}?",
        "Mind, that plate is hot.", "I have never eaten so much {food} in my life.",
        "The cook swears it is fresh {food}.", "Save me a seat, I'll be back.",
        "They say the food in {port} is marvellous.", "Not hungry, thank you.",
    ],
    "s_bridge": [
        "Steer south forty-two west.", "Log reads {knots} knots, sir.",
        "Lookouts report nothing in sight.", "Wind backing to the {dir}, sir.",
        "Call me if the weather worsens.", "Ring down for slow ahead.",
        "Make a signal to the escort.", "Barometer falling, sir.", "Keep her steady.",
        "Double the lookouts tonight.", "We shall raise {port} by morning.",
        "Very good. Carry on, Mr {olast}.", "The Captain wants the position every hour.",
        "Green lights and red crosses burning, sir.", "Starboard ten. Midships.",
    ],
    "dir": ["north", "north-west", "west", "south-west", "south", "east", "north-east"],
    "s_engine": [
        "Pressure's up on number {boiler}, chief.", "More coal here, lads!",
        "Get that fire cleaned before the watch changes.", "It is hotter than Hades down here.",
        "Trim the bunkers, the starboard side's running low.", "Mind the clinker!",
        "Who let the fire in number {boiler} burn down?", "My arms are dropping off.",
        "Steam's steady at two hundred and fifteen.", "Fetch the water bucket, quick.",
        "Four hours on, eight off, and never enough sleep.", "Another stoker down with the heat.",
        "The chief wants full steam by eight.", "Keep your shovel moving, {addr}.",
    ],
    "boiler": ["one", "two", "three", "four", "five", "six"],
    "knots": ["eighteen", "nineteen", "twenty", "twenty-one", "twenty-one and a half"],
    "s_deck": [
        "Look at that sea!", "Hold on to the rail, it is rolling a bit.",
        "You can see the lights of {port} from here.", "I needed some air.",
        "Porpoises off the bow, look!", "My hat! Oh, it's gone over the side.",
        "The wind is bitter today.", "What a sunset.", "Have you got a light?",
        "Let us walk to the stern and back.", "They have swung out the boats again.",
        "Is that a ship over there, on the horizon?",
    ],
    "s_port": [
        "The hospital train is in at last.", "Stretchers to the gangway, sharp now!",
        "I must post this before we sail.", "How much for the oranges?",
        "Look at the crowd on the quay.", "We sail on the afternoon tide.",
        "Did you see the Cathedral? Beautiful.", "I bought a postcard for my mother.",
        "Keep together, and don't wander off.", "The Italians drive like lunatics.",
        "Is this the way back to the ship?", "Coal lighters alongside all night, the noise!",
        "I shall miss dry land.", "The town smells of fish and coffee.",
    ],
    "s_cabin": [
        "Shut the door, there's a draught.", "I am going to write to my sister.",
        "Can I borrow your lamp?", "Wake me at six, will you?", "I can't sleep a wink.",
        "Your snoring kept me awake.", "Do you have any more writing paper?",
        "Let's have a game of cards.", "Have you seen my other boot?",
        "Put the kettle on the spirit lamp.", "Not a word to Matron.",
    ],
    "s_sinking": [
        "Was that a mine?", "Everybody to the boat deck!", "Get your lifebelt on!",
        "Where is the boat for ward {ward_no}?", "Don't lower that boat, the screws are turning!",
        "Keep calm, keep calm!", "Help me with this stretcher!", "She's going down by the head!",
        "Has everyone left the wards?", "Jump! Now!", "I can't find {other}!",
        "Row! Row away from the ship!", "Stop the engines, for God's sake!",
        "The water is freezing.", "Hold on to the oar!", "Count heads, count heads!",
        "The destroyers are coming, look!",
    ],
    "s_lifeboat": [
        "Pull together, all of you.", "Bail, keep bailing!", "How many in this boat?",
        "Pass the blanket to the nurse.", "My hands are numb.", "Is anybody hurt?",
        "Steer for the island.", "There's a man in the water over there!",
        "Ship oars.", "Keep the bow to the sea.", "We have room for two more.",
    ],
    "s_heroic": [
        "Get them below and give them something hot.", "Name and unit, please.",
        "Blankets over here!", "Thank God you came.", "How many did we lose?",
        "Have you seen Sister {nlast}?", "Tea, lots of tea, and rum for the men.",
        "Put the wounded aft.", "We'll make Piraeus by evening.",
    ],
    "s_heaven": [
        "So this is it, then.", "I expected more harps.", "Is there tea here, do you think?",
        "Well, at least it's warm.", "Look, there goes another one from the boats.",
        "I never even finished my letter.", "Is that you, {other}?",
        "At least nobody needs a dressing changed up here.",
    ],
    # --- actions -------------------------------------------------------------
    "a_generic": [
        "{gesture}.", "{gesture} and turns to {other}.", "picks up {object} {adv}.",
        "puts {object} down on the table.", "looks out of the porthole.",
        "hands {object} to {other}.", "sits down heavily.", "walks off towards the {placename}.",
        "comes in from the {placename}, rubbing cold hands.", "leans against the wall.",
        "pours a cup of tea and offers it to {other}.", "checks the time.",
        "lights a cigarette {adv}.", "buttons up {pos} coat against the wind.",
        "writes something in a notebook.", "listens {adv}.", "waves at {other}.",
        "steps aside to let {other} pass.", "wipes the sweat from {pos} brow.",
        "{gesture}, then goes back to work.",
    ],
    "a_ward": [
        "takes the pulse of the man in bed {bed}.", "changes the dressing on a patient's {body}.",
        "reads the thermometer {adv}.", "tucks in the blanket.",
        "writes the temperatures in the ward book.", "fetches a basin of warm water.",
        "props the patient up on the pillows.", "pulls the screens round bed {bed}.",
        "listens to the patient's chest.", "measures out a dose of {item}.",
        "holds a cup of water to his lips.", "counts the {item} on the shelf.",
        "sets out clean {item} on the trolley.", "winces as the bandage comes off.",
    ],
    "a_engine": [
        "throws another shovel of coal into the furnace.", "wipes {pos} face with a rag.",
        "rakes the fire {adv}.", "checks the gauge on number {boiler}.",
        "drinks from the bucket.", "slams the furnace door shut.",
        "hauls a barrow of coal from the bunker.",
    ],
    "a_deck": [
        "holds on to the rail as the ship rolls.", "turns up {pos} collar.",
        "looks at the grey water.", "points at the horizon.", "walks along the promenade.",
        "lights a pipe in the lee of the lifeboat.",
    ],
    "a_sinking": [
        "runs towards the boat deck.", "ties a lifebelt round {other}.",
        "helps a stretcher case up the stairs.", "jumps into the water.",
        "grabs an oar and starts to row.", "clings to the side of the boat.",
        "pulls {other} out of the water.", "wraps a blanket round a shivering orderly.",
    ],
    # --- narration -----------------------------------------------------------
    "n_generic": [
        "The ship rolls heavily; a tray of instruments slides along the table.",
        "Eight bells sound across the decks.", "Rain drums on the promenade deck.",
        "The lights flicker for a moment and come back.", "A bugle sounds for dinner.",
        "The engines slow; the ship is changing course.", "A cold wind sweeps the boat deck.",
        "The ward falls quiet as the lamps are turned down.",
        "Somewhere below, a door bangs with every roll.", "The smell of carbolic fills the corridor.",
        "Boat drill! The alarm bells ring throughout the ship.",
        "The sea has got up; several people feel unwell.",
        "The post bag has been sealed and taken to the mail room.",
        "At {clock} the ship passes a steamer flying the French flag.",
    ],
    "n_sinking": [
        "A dull explosion shakes the ship from below.", "The ship begins to list to starboard.",
        "Water pours into the forward holds.", "The boats are being lowered.",
        "The screws are still turning; the water churns at the stern.",
        "The bow dips beneath the surface.", "The funnels lean over the sea.",
        "Smoke from the destroyers is seen on the horizon.",
    ],
}

RU = {
    "r_generic": [
        "Доброе утро, {rname}.", "Сестра, мне холодно.", "Где доктор?",
        "Когда мы будем в Неаполе?", "Спасибо, очень любезно.", "Я не понимаю по-английски.",
        "Принесите, пожалуйста, воды.", "Мне снился дом.", "Какая сегодня погода?",
        "Голова болит с утра.", "Сколько ещё до берега?", "Здесь слишком шумно.",
        "Где мой кисет?", "Напишите письмо моей матери, прошу вас.",
        "Качает сильно, мутит.", "Чай у англичан хороший, а хлеба мало.",
        "Опять {rfood} на обед.", "Я видел {rname} на палубе.",
        "Рана болит меньше, слава Богу.", "Вы не видели моего товарища?",
        "Нас везут в Англию или обратно в Салоники?", "Не шумите, люди спят.",
        "Завтра будет перевязка.", "Красивое море, а на душе тоскливо.",
    ],
    "rfood": ["каша", "баранина", "рисовый пудинг", "галеты", "суп"],
    "rname": ["Иван", "Пётр", "сестра", "доктор", "Николай", "Фёдор", "Анна"],
    "r_action": ["крестится.", "кашляет.", "смотрит в иллюминатор.", "закуривает.",
                 "поправляет одеяло.", "улыбается.", "тяжело вздыхает.", "молча кивает."],
}

TOKEN = re.compile(r"\{(\w+)\}")


class Ctx:
    """What a line can refer to: who speaks, who is about, where and when."""

    def __init__(self, rng, speaker, others, kind, placename, day, hour, sinking, names):
        self.rng = rng
        self.speaker = speaker
        self.others = others
        self.kind = kind
        self.placename = placename
        self.day = day
        self.hour = hour
        self.sinking = sinking
        self.names = names  # pools of last names by role


def expand(text, ctx, table=G):
    rng = ctx.rng

    def sub(m):
        key = m.group(1)
        if key in table:
            return expand(rng.choice(table[key]), ctx, table)
        if key == "other":
            if ctx.others:
                o = rng.choice(ctx.others)
                return o.first.split()[0] if rng.random() < 0.5 else o.name
            return rng.choice(ctx.names["any"])
        if key == "addr":
            if ctx.others and rng.random() < 0.5:
                return rng.choice(ctx.others).first.split()[0]
            return rng.choice(["sir", "Sister", "mate", "old chap", "Doctor", "Nurse", "lads",
                               "my dear", "Corporal", "Padre"])
        if key == "placename":
            return ctx.placename_pick()
        if key == "pos":
            return "her" if ctx.speaker.female else "his"
        if key == "bed":
            return str(rng.randint(1, 60))
        if key in ("dlast", "plast", "olast", "nlast"):
            return rng.choice(ctx.names[key])
        if key == "clock":
            return "%02d:%02d" % (rng.randint(0, 23), rng.randint(0, 59))
        raise KeyError(key)

    return TOKEN.sub(sub, text)


SPEECH_BY_KIND = {
    "ward": ("s_ward", "s_generic"), "mess": ("s_mess", "s_generic"),
    "bridge": ("s_bridge", "s_generic"), "engine": ("s_engine", "s_generic"),
    "deck": ("s_deck", "s_generic"), "port": ("s_port", "s_generic"),
    "public": ("s_generic", "s_generic"), "cabin": ("s_cabin", "s_generic"),
    "lifeboat": ("s_lifeboat", "s_lifeboat"), "heroic": ("s_heroic", "s_generic"),
    "heaven": ("s_heaven", "s_generic"),
}
ACTION_BY_KIND = {"ward": "a_ward", "engine": "a_engine", "deck": "a_deck"}


def speech_sentence(ctx):
    rng = ctx.rng
    if ctx.speaker.russian and rng.random() < 0.75:
        return expand(rng.choice(RU["r_generic"]), ctx, RU)
    if ctx.sinking and rng.random() < 0.6:
        return expand(rng.choice(G["s_sinking"]), ctx)
    own, other = SPEECH_BY_KIND[ctx.kind]
    return expand(rng.choice(G[own if rng.random() < 0.65 else other]), ctx)


def action_sentence(ctx):
    rng = ctx.rng
    if ctx.speaker.russian and rng.random() < 0.5:
        return rng.choice(RU["r_action"])
    if ctx.sinking and rng.random() < 0.5:
        return expand(rng.choice(G["a_sinking"]), ctx)
    key = ACTION_BY_KIND.get(ctx.kind)
    if key and rng.random() < 0.6:
        return expand(rng.choice(G[key]), ctx)
    return expand(rng.choice(G["a_generic"]), ctx)


def narration_sentence(ctx):
    rng = ctx.rng
    if ctx.sinking and rng.random() < 0.7:
        return expand(rng.choice(G["n_sinking"]), ctx)
    return expand(rng.choice(G["n_generic"]), ctx)
