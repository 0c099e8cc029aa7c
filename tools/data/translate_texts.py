"""The translation table: texts of the event's site and game, by key."""
import places

TARGET = 66542

EV_WHO = ["A stoker", "An orderly", "A patient from the Midship Ward", "One of the VADs",
          "The night sister", "A steward", "A young lieutenant", "The padre", "A cook's mate",
          "A quartermaster", "A Russian private", "The wireless operator", "A ship's boy"]
EV_WHAT = ["has scalded his arm at the furnace", "has lost the key of the linen room",
           "is found asleep on watch", "has fallen on the wet stairs",
           "reports a smell of burning near the galley", "has been taken ill with a fever",
           "has won a small fortune at cards", "has been caught with a bottle of rum",
           "hears knocking behind a locked door", "has written a poem for the ship's magazine",
           "has lost his false teeth overboard", "claims to have seen a periscope",
           "asks to be married by the padre", "has started a sweepstake on the ship's run"]
EV_THEN = ["Everyone nearby loses 1 energy.", "The Matron must decide what is to be done.",
           "The ward is short-handed for the rest of the watch.", "A rumour spreads through the ship.",
           "The next meal is served late.", "The Captain orders an inquiry.",
           "Players in the location may help; each helper gains 1 energy.",
           "Nothing more comes of it, for now.", "The chaplain holds a short service."]
EV_RU = ["Кочегар обжёг руку у топки.", "Санитар потерял ключ от бельевой.",
         "Ночная сестра слышит стук за запертой дверью.", "На камбузе пахнет гарью.",
         "Пациент из средней палаты сбежал на палубу.", "Радист принял странную телеграмму.",
         "В каюте третьего класса нашли бутылку рома.", "Капитан приказывает провести учебную тревогу.",
         "Юнга уронил за борт фуражку боцмана.", "Повар обещает к ужину пирог с вишней."]
EV_RU_THEN = ["Все рядом теряют 1 энергию.", "Старшая сестра решает, что делать.",
              "Слух расходится по кораблю.", "Ужин подают с опозданием."]
SKY = ["Overcast", "Clear", "Light rain", "Heavy rain", "Fog", "Drizzle", "Bright sunshine",
       "Low cloud", "Squalls", "Haze", "Broken cloud"]
SEA = ["sea calm", "slight sea", "moderate sea", "rough sea", "long swell", "choppy sea"]
WIND = ["N", "NE", "E", "SE", "S", "SW", "W", "NW"]
SKY_RU = ["Пасмурно", "Ясно", "Небольшой дождь", "Туман", "Шквалистый ветер", "Морось"]
SEA_RU = ["море спокойное", "лёгкое волнение", "сильная качка", "зыбь"]
FOOD = ["Porridge", "Bully beef", "Boiled mutton", "Rice pudding", "Kippers", "Ship's biscuit",
        "Irish stew", "Cocoa", "Tea", "Bread and butter", "Plum duff", "Cold tongue",
        "Boiled potatoes", "Pea soup", "Oranges", "Toasted cheese", "Beef tea"]
VUVEZO = ["Harbour", "Lighthouse", "Fish market", "Old fort", "Customs house", "Chapel",
          "Tavern", "Coal wharf", "Signal station", "Quarantine station", "Beach", "Olive grove",
          "Village square"]

SINGLES = [
    # first word REGISTRATION: 48
    ("REGISTRATION_TITLE", "Registration"), ("REGISTRATION_LOGIN", "Login"),
    ("REGISTRATION_PASSWORD", "Password"), ("REGISTRATION_REPEAT_PASSWORD", "Repeat password"),
    ("REGISTRATION_EMAIL", "E-mail"), ("REGISTRATION_NAME", "Character name"),
    ("REGISTRATION_SURNAME", "Character surname"), ("REGISTRATION_AGE", "Age"),
    ("REGISTRATION_GENDER", "Gender"), ("REGISTRATION_ROLE", "Role aboard"),
    ("REGISTRATION_ROLE_DOCTOR", "Medical officer"), ("REGISTRATION_ROLE_NURSE", "Nursing sister"),
    ("REGISTRATION_ROLE_VAD", "Voluntary Aid Detachment"), ("REGISTRATION_ROLE_ORDERLY", "RAMC orderly"),
    ("REGISTRATION_ROLE_CREW", "Ship's crew"), ("REGISTRATION_ROLE_OFFICER", "Ship's officer"),
    ("REGISTRATION_ROLE_PATIENT", "Patient"), ("REGISTRATION_ROLE_CHAPLAIN", "Chaplain"),
    ("REGISTRATION_PHOTO", "Character portrait"), ("REGISTRATION_PHOTO_HINT", "A picture of 300 by 400 pixels, JPG or PNG."),
    ("REGISTRATION_BIOGRAPHY", "Biography"), ("REGISTRATION_BIOGRAPHY_HINT", "Tell us who your character is and how they came aboard."),
    ("REGISTRATION_SEND", "Send application"), ("REGISTRATION_SENT", "Your application has been sent. Wait for the masters' answer by mail."),
    ("REGISTRATION_ACCEPTED", "Your character has been accepted. Welcome aboard!"),
    ("REGISTRATION_REJECTED", "Your application has been returned. See the masters' comment."),
    ("REGISTRATION_COMMENT", "Masters' comment"), ("REGISTRATION_CLOSED", "Registration is closed."),
    ("REGISTRATION_OPENS", "Registration opens on 1 October."), ("REGISTRATION_LOGIN_TAKEN", "This login is already taken."),
    ("REGISTRATION_EMAIL_TAKEN", "This e-mail is already registered."), ("REGISTRATION_PASSWORD_SHORT", "The password is too short."),
    ("REGISTRATION_PASSWORD_MISMATCH", "The passwords do not match."), ("REGISTRATION_REQUIRED", "Fill in every field marked with a star."),
    ("REGISTRATION_AGREE", "I have read the rules and agree with them"), ("REGISTRATION_CABIN", "Cabin"),
    ("REGISTRATION_CABIN_CHOOSE", "Choose a cabin"), ("REGISTRATION_CABIN_FULL", "This cabin has no free berth."),
    ("REGISTRATION_CLASS", "Class"), ("REGISTRATION_NATIONALITY", "Nationality"),
    ("REGISTRATION_REGIMENT", "Regiment or service"), ("REGISTRATION_RANK", "Rank"),
    ("REGISTRATION_WOUND", "Wound or illness"), ("REGISTRATION_RELATIVES", "Relatives aboard"),
    ("REGISTRATION_SECRET", "Secret (seen only by the masters)"), ("REGISTRATION_STEP", "Step"),
    ("REGISTRATION_NEXT", "Next"), ("REGISTRATION_BACK", "Back"),
    # ADMIN 11
    ("ADMIN_PANEL", "Masters' panel"), ("ADMIN_PLAYERS", "Players"), ("ADMIN_APPLICATIONS", "Applications"),
    ("ADMIN_ACCEPT", "Accept"), ("ADMIN_REJECT", "Return"), ("ADMIN_KILL", "Kill character"),
    ("ADMIN_REVIVE", "Revive character"), ("ADMIN_MOVE", "Move to location"), ("ADMIN_EVENTS", "Events"),
    ("ADMIN_SEND_EVENT", "Start event"), ("ADMIN_LOG", "Masters' log"),
    # HISTORY 8
    ("HISTORY_TITLE", "History"), ("HISTORY_DAY", "Day"), ("HISTORY_LOCATION", "In location:"),
    ("HISTORY_PLAYER", "From player:"), ("HISTORY_EMPTY", "Nothing was said here."),
    ("HISTORY_LOADING", "Loading the history..."), ("HISTORY_DOWNLOAD", "Download the history"),
    ("HISTORY_ALL", "All"),
    # RULES 7
    ("RULES_TITLE", "Rules"), ("RULES_GENERAL", "General rules"), ("RULES_CHAT", "Chat rules"),
    ("RULES_DEATH", "Death and the sinking"), ("RULES_NEEDS", "Needs"), ("RULES_MASTERS", "The masters"),
    ("RULES_ACCEPT", "I accept"),
    # NEEDS 7
    ("NEEDS_TITLE", "Needs"), ("NEEDS_HUNGRY", "Hunger"), ("NEEDS_THIRST", "Thirst"),
    ("NEEDS_INTOXICATION", "Intoxication"), ("NEEDS_PURITY", "Cleanliness"), ("NEEDS_DEFECATE", "Call of nature"),
    ("NEEDS_ENERGY", "Energy"),
    # OPEN 6
    ("OPEN_MAP", "Open the map"), ("OPEN_CHAT", "Open the chat"), ("OPEN_PROFILE", "Open the profile"),
    ("OPEN_CABIN", "Open the cabin"), ("OPEN_DOOR", "Open the door"), ("OPEN_MENU", "Open the menu"),
    # POKER 5
    ("POKER_TABLE", "Card table"), ("POKER_BET", "Bet"), ("POKER_FOLD", "Fold"), ("POKER_CALL", "Call"),
    ("POKER_WIN", "takes the pot"),
    # LIFEBOAT 5
    ("LIFEBOAT_BOARD", "Board the boat"), ("LIFEBOAT_LOWER", "Lower the boat"),
    ("LIFEBOAT_FULL", "The boat is full."), ("LIFEBOAT_SEATS", "Free seats"),
    ("LIFEBOAT_CAPSIZED", "The boat was drawn into the screws."),
    # EDIT 4, DELETE 4, LOGIN 4
    ("EDIT_PROFILE", "Edit profile"), ("EDIT_MESSAGE", "Edit message"), ("EDIT_SAVE", "Save"),
    ("EDIT_CANCEL", "Cancel"),
    ("DELETE_MESSAGE", "Delete message"), ("DELETE_PLAYER", "Delete player"),
    ("DELETE_CONFIRM", "Delete for good?"), ("DELETE_DONE", "Deleted."),
    ("LOGIN_TITLE", "Sign in"), ("LOGIN_BUTTON", "Sign in"), ("LOGIN_FORGOT", "Forgot your password?"),
    ("LOGIN_WRONG", "Wrong login or password."),
    # REQUEST 3, LOCATION 3, DOWNLOAD 3
    ("REQUEST_ERROR", "Request error."), ("REQUEST_SENT", "Request sent."),
    ("REQUEST_WAIT", "Please wait..."),
    ("LOCATION_CHOOSE", "Choose a location"), ("LOCATION_CLOSED", "This place is closed."),
    ("LOCATION_FLOODED", "This place is under water."),
    ("DOWNLOAD_HISTORY", "Download the chat history"), ("DOWNLOAD_APP", "Download the application"),
    ("DOWNLOAD_MUSIC", "Download the music"),
    # two each
    ("GAME_START", "The game begins"), ("GAME_OVER", "The game is over"),
    ("SEND_MESSAGE", "Send"), ("SEND_PRIVATE", "Whisper"),
    ("GENDER_MALE", "Male"), ("GENDER_FEMALE", "Female"),
    ("PLAYER_ONLINE", "Online"), ("PLAYER_OFFLINE", "Offline"),
    ("EDITING_PROFILE", "Editing the profile"), ("EDITING_DONE", "Changes saved."),
    ("CRITICAL_ERROR", "Critical error. Reload the page."), ("CRITICAL_NEEDS", "Your needs are critical!"),
    ("EVENT_NAME", "Solmerand Zezuzi"), ("EVENT_DATES", "12 - 21 November 1916"),
    ("MAIL_INBOX", "Letters"), ("MAIL_WRITE", "Write a letter"),
    ("CHAT_PLACEHOLDER", "Your message..."), ("CHAT_ME_HINT", "Start with /me to describe an action."),
    ("MUSIC_ON", "Music on"), ("MUSIC_OFF", "Music off"),
    ("SERVER_DOWN", "The server is not answering."), ("SERVER_RESTART", "The server restarts in five minutes."),
    ("AFTERMATH_TITLE", "Aftermath"), ("AFTERMATH_SURVIVORS", "Survivors"),
    ("ARCHIVES_TITLE", "Archives"), ("ARCHIVES_YEAR", "Archive of the year"),
    # one each
    ("MAIN_PAGE", "Main page"), ("TIME_IN_GAME", "Ship's time"), ("LOADING_TEXT", "Loading..."),
    ("BIRTH_DATE", "Date of birth"), ("YEAR_TEXT", "year"), ("BIOGRAPHY_TITLE", "Biography"),
    ("BAD_WORDS", "Please keep the language of 1916."), ("LIST_PLAYERS", "Crew and passengers list"),
    ("USER_MENU", "Menu"), ("COOKIE_NOTICE", "The site keeps a cookie to remember you."),
    ("INCORRECT_DATA", "Some data is incorrect."), ("START_BUTTON", "Start"), ("CREATE_CHARACTER", "Create a character"),
    ("ENTER_GAME", "Enter the game"), ("GO_ASHORE", "Go ashore"), ("WIN_TEXT", "You survived."),
    ("KNOTS_TEXT", "knots"), ("PEOPLE_ABOARD", "People aboard"), ("NOVEMBER_TEXT", "of Nov."),
    ("EAT_BUTTON", "Eat"), ("WATER_BUTTON", "Drink water"), ("ALCOHOL_BUTTON", "Drink spirits"),
    ("IMAGES_TITLE", "Pictures"), ("SOUND_TOGGLE", "Sound"), ("HAS_DIED", "has died"),
    ("BACK_BUTTON", "Back"), ("MINUTES_TEXT", "minutes"), ("RANDOM_EVENT", "Random event"),
]

# Texts left in Russian on the site: ten of the single keys.
SINGLES_RU = {
    "REGISTRATION_SECRET": "Секрет (видят только мастера)", "REGISTRATION_STEP": "Шаг",
    "REGISTRATION_RELATIVES": "Родственники на борту", "REGISTRATION_WOUND": "Ранение или болезнь",
    "ADMIN_LOG": "Журнал мастеров", "POKER_WIN": "забирает банк", "MAIL_WRITE": "Написать письмо",
    "SERVER_RESTART": "Сервер перезапустится через пять минут.", "HAS_DIED": "погиб(ла)",
    "MINUTES_TEXT": "минут",
}
# Keys whose texts carry markup; the quoted attributes are written with \".
MARKUP = {
    "RULES_TITLE": "<h3>Rules</h3>", "AFTERMATH_TITLE": "<h3>Aftermath</h3>",
    "ARCHIVES_TITLE": "<h3>Archives</h3>", "HISTORY_TITLE": "<h3>History</h3>",
    "GAME_OVER": "The game is over.<br>Thank you all for playing!",
    "WIN_TEXT": "You survived.<br>Your name is on the list of the rescued.",
    "SERVER_DOWN": "The server is not answering.<br>Try again in a minute.",
    "COOKIE_NOTICE": "The site keeps a cookie to remember you.<br>Nothing else is stored.",
    "DOWNLOAD_APP": '<a href="https://solmerand.example/app" target="_blank">Download the application</a>',
    "DOWNLOAD_MUSIC": '<a href="https://solmerand.example/music" target="_blank">Download the music</a>',
    "DOWNLOAD_HISTORY": '<a href="https://solmerand.example/history" target="_blank">Download the chat history</a>',
    "MAIN_PAGE": '<a href="https://solmerand.example/" target="_blank">Main page</a>',
    "CRITICAL_NEEDS": '<span class="red">Your needs are critical!</span>',
    "CRITICAL_ERROR": '<span class="red">Critical error.</span> Reload the page.',
    "HAS_DIED": '<span class="grey">погиб(ла)</span>',
    "LIFEBOAT_CAPSIZED": '<span class="red">The boat was drawn into the screws.</span>',
}
QUOTED = {
    "CHAT_ME_HINT": 'Start with "/me" to describe an action.',
    "BAD_WORDS": 'Please keep the language of 1916: no "okay", no "cool".',
    "REGISTRATION_AGREE": 'I have read the "Rules" and agree with them',
    "GO_ASHORE": 'Go ashore (only when the "Shore leave" flag is up)',
}

RULES = [
    "The game runs day and night for ten days, from 12 November 1916, 10:00, ship's time. One minute of "
    "real time is one minute aboard. Stay in character in the chat; out-of-character remarks go in double brackets.",
    "Every character has needs: hunger, thirst, cleanliness, rest. Neglected needs lower your energy, and a "
    "character with no energy cannot leave the location. Meals are served in the dining saloons at the bell.",
    "Medical staff treat patients by the rules of 1916: no antibiotics, no blood groups taken for granted. The "
    "masters decide the course of every illness; ask them in private messages.",
    "The ship may meet danger. When the alarm sounds, go to your boat station. A character who is still below "
    "decks when the location floods dies, and continues the game in Heaven.",
]


def build(rng, target=TARGET):
    fam = []
    # events: some left untranslated in Russian
    ru_events = set(rng.sample(range(1, 178), 35))
    ev_extra = {}
    state = rng.getstate()

    def event_text(n, extra):
        if n in ru_events:
            t = EV_RU[(n * 7) % len(EV_RU)] + " " + EV_RU_THEN[(n * 3) % len(EV_RU_THEN)]
            return t
        who = EV_WHO[n % len(EV_WHO)]
        what = EV_WHAT[(n * 5 + n // len(EV_WHO)) % len(EV_WHAT)]
        then = [EV_THEN[(n * k + k) % len(EV_THEN)] for k in range(1, 2 + extra)]
        place = places.PLACE_NAMES[[i for i in places.PLACE_IDS if i not in (3000, 3001)][(n * 11) % 155]]
        # The sign "№" belongs to the berth names alone; an event names the
        # berth in words of the same length, so the table keeps its size.
        place = place.replace("№", "No ")
        return "%s %s (%s). %s" % (who, what, place, " ".join(dict.fromkeys(then)))

    def weather_text(n):
        if n % 5 == 0 and n <= 80:
            return "%s, %s, ветер %s %d балла." % (SKY_RU[n % len(SKY_RU)], SEA_RU[n % len(SEA_RU)],
                                                 WIND[n % 8], 1 + n % 6)
        return "%s, wind %s force %d, %s, %d degrees." % (SKY[n % len(SKY)], WIND[(n * 3) % 8],
                                                          1 + (n * 7) % 7, SEA[(n * 5) % len(SEA)],
                                                          8 + (n * 13) % 12)

    def assemble(extra_all):
        items = []
        for n in range(1, 178):
            items.append(("EVENT_%d" % n, event_text(n, extra_all + (1 if n <= ev_extra.get("k", 0) else 0))))
        for n in range(1, 87):
            items.append(("WEATHER_%d" % n, weather_text(n)))
        k = 0
        for n in range(1, 21):
            if n in (7, 13, 18):
                continue
            items.append(("FOOD_%d" % n, FOOD[k]))
            k += 1
        for n in range(1, 14):
            items.append(("VUVEZO_LOCATION_%d" % n, "Vuvezo: " + VUVEZO[n - 1]))
        for n in range(1, 5):
            items.append(("RULES_%d" % n, RULES[n - 1]))
        for n, t in enumerate(["First class", "Second class", "Third class"], 1):
            items.append(("CABIN_TYPE_%d" % n, t))
        items.append(("STATUS_0", "Alive"))
        items.append(("STATUS_1", "Dead"))
        for pid in sorted(places.PLACE_NAMES):
            items.append(("LOCATION_%d" % pid, places.PLACE_NAMES[pid]))
        for n, t in enumerate(places.cabin_texts(), 1):
            items.append(("CABIN_%d" % n, t))
        for key, text in SINGLES:
            text = SINGLES_RU.get(key, text)
            text = MARKUP.get(key, text)
            text = QUOTED.get(key, text)
            items.append((key, text))
        body = ",\n".join('    "%s": "%s"' % (k, v.replace('"', '\\"')) for k, v in items)
        return ("\n{\n" + body + "\n}").encode("utf-8")

    extra = 0
    while len(assemble(extra + 1)) <= target:
        extra += 1
    for k in range(178):
        ev_extra["k"] = k
        data = assemble(extra)
        if len(data) >= target * 0.999:
            return data
    return data
