# Writes the menu canvases, the story pictures (shapes only), their animations, the music player
# template and the menu scenes, and copies the game scene into its desktop variant "GameScene-PC".
# Run it after changing this file or assets/scenes/GameScene.json:  python3 assets/templates/menus/generate.py
# ("preview" as an argument also writes one scene per story page, _Preview1.._Preview8, to look at.)
import json, os, copy
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
AMBER = "#ffb02e"; PANEL = "#10161fd9"; WHITE = "#ffffff"; DARK = "#0d1218"
BLUE = "#3a8dde"; BLUE_D = "#2a66a8"; CYAN = "#7fe8ff"; RED = "#e04848"; RED_D = "#7a1f2a"

def rt(pos=(0,0), size=(100,100), amin=(0.5,0.5), amax=(0.5,0.5), pivot=(0.5,0.5)):
    return {"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax),"pivot":list(pivot),
            "anchoredPosition":list(pos),"sizeDelta":list(size)}
def obj(name, comps, children=None, active=True, rot=0, scale=None):
    o = {"name":name}
    if not active: o["active"] = False
    tr = {}
    if rot: tr["rotation"] = [0,0,rot]
    if scale: tr["scale"] = scale
    if tr: o["transform"] = tr
    o["components"] = comps
    if children: o["children"] = children
    return o
def img(name, pos, size, color, sprite="builtin/RoundedRect", children=None, rot=0, raycast=False, active=True, **kw):
    c = {"type":"Image","color":color,"raycastTarget":raycast}
    if sprite: c["sprite"] = sprite
    return obj(name, [rt(pos,size,**kw), c], children, active=active, rot=rot)
def stretch(name, color, sprite=None, children=None, raycast=False):
    c = {"type":"Image","color":color,"raycastTarget":raycast}
    if sprite: c["sprite"]=sprite
    return obj(name,[rt((0,0),(0,0),(0,0),(1,1)), c], children)
def text(name, pos, size, fontSize=36, color=WHITE, align=4, term=None, value=None, active=True, **kw):
    comps = [rt(pos,size,**kw), {"type":"Text","text":value or "","fontSize":fontSize,"color":color,"alignment":align,"raycastTarget":False}]
    if term: comps.append({"type":"LocalizedText","Term":term})
    return obj(name, comps, active=active)
def button(name, term, pos, size=(560,104), accent=False, fontSize=40, active=True, label_name="Label", **kw):
    color = AMBER if accent else PANEL
    tcolor = "#1a1206" if accent else WHITE
    return obj(name, [rt(pos,size,**kw), {"type":"Image","sprite":"builtin/RoundedRect","color":color},
                      {"type":"Button"}],
               [text(label_name, (0,0), (size[0]-32, size[1]-8), fontSize, tcolor, 4, term)], active=active)

# ---------------------------------------------------------------- pictures of simple shapes
def robot(name, pos, s=1.0, mood="happy", rot=0):
    def S(v): return [v[0]*s, v[1]*s]
    parts = [
        img("Shadow", S((0,-150)), S((220,34)), "#00000055", "builtin/Circle"),
        img("WheelL", S((-60,-120)), S((64,64)), "#2b2f38", "builtin/Circle"),
        img("WheelR", S((60,-120)), S((64,64)), "#2b2f38", "builtin/Circle"),
        img("Body", S((0,-40)), S((200,150)), BLUE),
        img("Belly", S((0,-50)), S((110,70)), BLUE_D),
        img("ArmL", S((-120,-40)), S((40,110)), BLUE_D),
        img("ArmR", S((120,-40)), S((40,110)), BLUE_D),
        img("Neck", S((0,40)), S((50,30)), BLUE_D),
        img("Head", S((0,100)), S((180,120)), BLUE),
        img("Visor", S((0,100)), S((140,60)), "#14324f"),
        img("EyeL", S((-35,100)), S((30,30)), CYAN, "builtin/Circle"),
        img("EyeR", S((35,100)), S((30,30)), CYAN, "builtin/Circle"),
        img("Antenna", S((0,180)), S((10,50)), "#c9d3e0", "builtin/White"),
        img("AntennaTip", S((0,208)), S((28,28)), AMBER, "builtin/Circle"),
    ]
    if mood == "sad":
        parts[10] = img("EyeL", S((-35,92)), S((34,10)), CYAN, "builtin/White")
        parts[11] = img("EyeR", S((35,92)), S((34,10)), CYAN, "builtin/White")
    if mood == "broken":
        parts[10] = img("EyeL", S((-35,100)), S((30,8)), "#5d6b7a", "builtin/White", rot=45)
        parts[11] = img("EyeR", S((35,100)), S((30,8)), "#5d6b7a", "builtin/White", rot=-45)
        parts[13] = img("AntennaTip", S((0,208)), S((28,28)), "#5d6b7a", "builtin/Circle")
    return obj(name, [rt(pos,(10,10))], parts, rot=rot)

def gear(name, pos, d=120, color=AMBER, rot=0):
    teeth = []
    for i in range(8):
        teeth.append(img("Tooth%d"%i, (0,0), (d*0.28, d*1.18), color, "builtin/White", rot=i*22.5))
    return obj(name, [rt(pos,(d,d))], teeth + [
        img("Rim", (0,0), (d,d), color, "builtin/Circle"),
        img("Hole", (0,0), (d*0.38,d*0.38), "#1b2433", "builtin/Circle")], rot=rot)

def key(name, pos, color, s=1.0, rot=0):
    return obj(name, [rt(pos,(10,10))], [
        img("Bow", (-70*s,0), (90*s,90*s), color, "builtin/Ring"),
        img("Shaft", (30*s,0), (130*s,20*s), color, "builtin/White"),
        img("Bit1", (70*s,-22*s), (18*s,36*s), color, "builtin/White"),
        img("Bit2", (90*s,-18*s), (14*s,28*s), color, "builtin/White")], rot=rot)

def door(name, pos, locked_color, s=1.0):
    return obj(name, [rt(pos,(10,10))], [
        img("Frame", (0,0), (200*s,280*s), "#4d5a6b"),
        img("Opening", (0,-10*s), (150*s,250*s), "#0b0f15"),
        img("LockBody", (0,-20*s), (80*s,64*s), locked_color),
        img("Shackle", (0,24*s), (60*s,60*s), locked_color, "builtin/Ring"),
        img("Keyhole", (0,-20*s), (14*s,26*s), "#0b0f15", "builtin/White")])

def boss(name, pos, s=1.0):
    spikes = [img("Spike%d"%i, (x*s, 190*s), (60*s,60*s), RED, "builtin/White", rot=45) for i,x in enumerate((-120,0,120))]
    return obj(name, [rt(pos,(10,10))], spikes + [
        img("Shadow", (0,-230*s), (440*s,50*s), "#00000066", "builtin/Circle"),
        img("LegL", (-100*s,-170*s), (70*s,110*s), "#3b3f48", "builtin/White"),
        img("LegR", (100*s,-170*s), (70*s,110*s), "#3b3f48", "builtin/White"),
        img("Body", (0,0), (360*s,360*s), "#4a4f5c", "builtin/White"),
        img("Stripe", (0,-110*s), (360*s,40*s), RED, "builtin/White"),
        img("EyeGlow", (0,50*s), (150*s,150*s), "#ff3b3b55", "builtin/Circle"),
        img("Eye", (0,50*s), (90*s,90*s), "#ff5050", "builtin/Circle"),
        img("Pupil", (0,50*s), (30*s,30*s), "#ffe0e0", "builtin/Circle")])

def computer(name, pos, screen="#35e08a", s=1.0, text_lines=True):
    ch = [img("Case", (0,0), (520*s,380*s), "#39424f"),
          img("Screen", (0,30*s), (440*s,260*s), screen),
          img("Stand", (0,-230*s), (80*s,80*s), "#2a313b", "builtin/White"),
          img("Keyboard", (0,-290*s), (460*s,50*s), "#2a313b")]
    if text_lines:
        for i,w in enumerate((300,220,340,160)):
            ch.append(img("Line%d"%i, ((-200+w/2)*s, (120-i*45)*s), (w*s,18*s), "#0f3b24", "builtin/White"))
    return obj(name, [rt(pos,(10,10))], ch)

def room_grid(name, pos, lit=None, cell=70, gap=10, marker=None, color="#2c3a4d", litc="#3fbf7f"):
    lit = lit or set()
    ch = []
    for x in range(12):
        for y in range(8):
            c = litc if (x,y) in lit else color
            ch.append(img("R%d_%d"%(x,y), ((x-5.5)*(cell+gap), (y-3.5)*(cell+gap)), (cell,cell), c))
    if marker:
        mx,my = marker
        ch.append(img("Marker", ((mx-5.5)*(cell+gap), (my-3.5)*(cell+gap)), (cell*0.6,cell*0.6), BLUE, "builtin/Circle"))
        ch.append(img("MarkerRing", ((mx-5.5)*(cell+gap), (my-3.5)*(cell+gap)), (cell*0.95,cell*0.95), CYAN, "builtin/Ring"))
    return obj(name, [rt(pos,(10,10))], ch)

def star(name, pos, d=14, color="#fff3c4"):
    return img(name, pos, (d,d), color, "builtin/Circle")

def page(i, bg, children):
    # The picture sits above the caption panel.
    art = obj("Art", [rt((0,110),(1920,1080))], children, scale=[0.84,0.84,1])
    return obj("Page%d"%i, [rt((0,0),(0,0),(0,0),(1,1)), {"type":"Image","color":bg,"raycastTarget":False}],
               [art], active=False)

ROOMBG = "#1f2a38"
pages = [
 # 1: the robot wakes up in a quiet room
 page(1, "#18222e", [
    img("Floor", (0,-300), (1500,260), "#2c394a"),
    img("WallLine", (0,-170), (1500,8), "#3c4c61", "builtin/White"),
    img("Window", (-520,160), (300,220), "#22364d"), img("Moon", (-470,200), (80,80), "#fff3c4", "builtin/Circle"),
    star("Star1", (-600,230)), star("Star2", (-560,120), 10),
    robot("Robot", (0,-80), 1.4),
    text("Zzz", (190,230), (200,80), 56, CYAN, 4, value="z z z"),
    img("Lamp", (520,-60), (30,200), "#55667a", "builtin/White"),
    img("LampHead", (520,60), (120,60), AMBER),
    img("LampGlow", (520,20), (260,140), "#ffb02e33", "builtin/Circle")]),
 # 2: a world of rooms on a grid
 page(2, "#141c26", [room_grid("World", (0,40), lit={(3,0),(3,1),(4,1)}, marker=(3,0)),
    robot("Robot", (-800,-200), 0.6)]),
 # 3: parts and gears
 page(3, "#1a2230", [
    gear("Gear1", (-420,150), 180), gear("Gear2", (-250,20), 110, "#d9a441", 15), gear("Gear3", (380,180), 150, AMBER, 10),
    gear("Gear4", (520,-10), 90, "#d9a441"), gear("Gear5", (250,-150), 70),
    robot("Robot", (0,-120), 1.1),
    img("Chest", (-480,-260), (260,150), "#8a5a2b"), img("ChestLid", (-480,-170), (280,60), "#a56d35"),
    img("ChestTrim", (-480,-200), (280,14), AMBER, "builtin/White")]),
 # 4: keys and locked doors
 page(4, "#1b2230", [
    door("SilverDoor", (-420,20), "#c9d3e0"), door("GoldDoor", (420,20), AMBER),
    key("SilverKey", (-420,-250), "#c9d3e0", 1.0, 15), key("GoldKey", (420,-250), AMBER, 1.0, -15),
    robot("Robot", (0,-80), 0.9)]),
 # 5: the bosses guard the way
 page(5, "#22161c", [
    img("Floor", (0,-300), (1500,240), "#2e2228"),
    boss("Boss", (330,30), 1.0),
    robot("Robot", (-450,-120), 0.9),
    img("Spark1", (-300,60), (40,40), CYAN, "builtin/Circle"), img("Spark2", (-200,80), (26,26), CYAN, "builtin/Circle")]),
 # 6: the final computer
 page(6, "#121a22", [
    computer("Computer", (220,60), "#35e08a", 1.1),
    robot("Robot", (-480,-110), 1.0),
    gear("Gear", (-700,250), 90)]),
 # 7: the world lights up again
 page(7, "#141c26", [room_grid("World", (0,40), lit={(x,y) for x in range(12) for y in range(8)}, marker=(6,4), color="#2c3a4d", litc="#3fbf7f"),
    img("Glow", (0,40), (1100,740), "#3fbf7f22", "builtin/Circle")]),
 # 8: home at sunrise
 page(8, "#2a2135", [
    img("Sun", (0,-120), (520,520), "#ffb02e", "builtin/Circle"),
    img("SunGlow", (0,-120), (900,900), "#ffb02e22", "builtin/Circle"),
    img("Hill", (0,-420), (2000,420), "#1d2a24", "builtin/Circle"),
    robot("Robot", (-160,-90), 1.0, "happy"),
    gear("GearA", (180,-170), 100, "#c9d3e0"), gear("GearB", (300,-190), 70, "#8fa3b8"),
    star("S1", (-700,330)), star("S2", (600,380), 10), star("S3", (750,250))]),
]

comix = obj("ComixCanvas", [{"type":"Canvas","sortingOrder":0},
    {"type":"ComixController","_textAnimator":"Caption/Text","_pageText":"Caption/Text",
     "_pages":["Pages/Page%d"%i for i in range(1,9)]}], [
    stretch("Background", "#0d1218"),
    obj("Pages", [rt((0,0),(0,0),(0,0),(1,1))], pages),
    obj("Caption", [rt((0,60),(-240,170),(0,0),(1,0),(0.5,0)), {"type":"Image","sprite":"builtin/RoundedRect","color":PANEL,"raycastTarget":False}],
        [obj("Text", [rt((0,0),(-60,-20),(0,0),(1,1)),
                      {"type":"Text","text":"","fontSize":40,"color":WHITE,"alignment":4,"raycastTarget":False},
                      {"type":"Animator","controller":"animations/menus/CaptionFade","updateMode":1}])]),
    text("TapHint", (-40,250), (520,60), 36, "#ffffffaa", 5, "ComixTapHint", amin=(1,0), amax=(1,0), pivot=(1,0.5)),
])

# ---------------------------------------------------------------- main menu
main = obj("MainMenuCanvas", [{"type":"Canvas"},
    {"type":"MainMenuController","_continueButton":"ContinueButton","_newGameButton":"NewGameButton",
     "_vkButton":"SocialButtons/VKButton","_telegramButton":"SocialButtons/TelegramButton",
     "_additionalMenu":"AdditionalMenu","_resetConfirmationMenu":"ResetConfirmationMenu",
     "_creditsButton":"AdditionalMenu/CreditsButton","_shareButton":"AdditionalMenu/ShareButton",
     "_rateUsButton":"AdditionalMenu/RateUsButton","_resetButton":"AdditionalMenu/ResetButton",
     "_cancelResetButton":"ResetConfirmationMenu/CancelButton","_acceptResetButton":"ResetConfirmationMenu/AcceptButton",
     "_instagramButton":"SocialButtons/InstagramButton"},
    {"type":"RestartMenuController","_continueButton":"ContinueButton","_newGameButton":"NewGameButton"},
    {"type":"SoundVolumeController","_soundEffectsText":"AdditionalMenu/SoundEffectsButton/Label",
     "_musicText":"AdditionalMenu/MusicButton/Label","_soundEffectsButton":"AdditionalMenu/SoundEffectsButton",
     "_musicButton":"AdditionalMenu/MusicButton"}], [
    stretch("Background", "#18222e"),
    img("Floor", (0,-440), (2400,300), "#222e3d"),
    gear("BigGear", (760,330), 260, "#2a3a4f", 10), gear("SmallGear", (600,190), 140, "#2a3a4f", 5),
    robot("Robot", (-560,-140), 1.3),
    text("Title", (0,360), (1200,150), 120, AMBER, 4, value="GEARKEEP"),
    text("Subtitle", (0,270), (1200,60), 36, "#c9d3e0", 4, "MenuSubtitle"),
    button("ContinueButton", "MenuContinue", (0,120), (600,120), True, 48),
    button("NewGameButton", "MenuNewGame", (0,120), (600,120), True, 48),
    obj("AdditionalMenu", [rt((0,-150),(600,400))], [
        button("CreditsButton", "MenuCredits", (-152,140), (296,96), fontSize=34),
        button("RateUsButton", "MenuRateUs", (152,140), (296,96), fontSize=34),
        button("ShareButton", "MenuShare", (-152,30), (296,96), fontSize=34),
        button("ResetButton", "MenuReset", (152,30), (296,96), fontSize=34),
        button("SoundEffectsButton", "", (0,-80), (600,96), fontSize=32),
        button("MusicButton", "", (0,-190), (600,96), fontSize=32)]),
    obj("ResetConfirmationMenu", [rt((0,-120),(760,380)), {"type":"Image","sprite":"builtin/RoundedRect","color":"#10161ff2"}], [
        text("Question", (0,90), (680,160), 40, WHITE, 4, "ResetQuestion"),
        # The accent goes on the safe choice: a thumb that lands on the bright button keeps the game.
        button("AcceptButton", "ResetAccept", (-170,-110), (300,100), False, 38),
        button("CancelButton", "ResetCancel", (170,-110), (300,100), True, 38)], active=False),
    obj("SocialButtons", [rt((-40,90),(480,136),(1,0),(1,0),(1,0))], [
        button("InstagramButton", "", (-156,0), (136,136), label_name="Icon"),
        button("VKButton", "", (0,0), (136,136), label_name="Icon"),
        button("TelegramButton", "", (156,0), (136,136), label_name="Icon")]),
    obj("VersionText", [rt((-30,24),(300,40),(1,0),(1,0),(1,0)),
        {"type":"Text","text":"","fontSize":24,"color":"#ffffff88","alignment":8,"raycastTarget":False},
        {"type":"VersionTextController"}]),
])
# social icons: drawn pictograms (photos, a community, messages), not the sites' own marks
for b,sprite in zip(main["children"][-2]["children"], ["Photo","Chat","Plane"]):
    b["children"][0] = obj("Icon", [rt((0,0),(80,80)), {"type":"Image","sprite":"sprites/hud/"+sprite,"color":WHITE,
                                                          "raycastTarget":False,"preserveAspect":True}])

# ---------------------------------------------------------------- game over
gameover = obj("GameOverCanvas", [{"type":"Canvas"},
    {"type":"RestartMenuController","_continueButton":"Panel/ContinueButton","_mainMenuButton":"Panel/MainMenuButton"}], [
    stretch("Background", "#1e1418"),
    img("Floor", (0,-440), (2400,300), "#2a1c22"),
    obj("Robot", [rt((-480,-170),(10,10))], [robot("Body", (0,0), 1.2, "broken", rot=-12)]),
    img("Smoke1", (-420,140), (90,90), "#ffffff22", "builtin/Circle"), img("Smoke2", (-380,220), (60,60), "#ffffff18", "builtin/Circle"),
    obj("Panel", [rt((300,0),(760,620)), {"type":"Image","sprite":"builtin/RoundedRect","color":PANEL,"raycastTarget":False}], [
        text("Title", (0,200), (700,120), 80, RED, 4, "GameOverTitle"),
        text("Hint", (0,80), (660,110), 34, "#e6e9ee", 4, "GameOverHint"),
        button("ContinueButton", "GameOverContinue", (0,-70), (560,116), True, 46),
        button("MainMenuButton", "GameOverMainMenu", (0,-210), (560,100), False, 38)]),
])

# ---------------------------------------------------------------- credits
credits = obj("CreditsCanvas", [{"type":"Canvas"},
    {"type":"CreditsController","_closeButton":"CloseButton","_buttonActiveTime":4}], [
    stretch("Background", "#121a24"),
    gear("GearL", (-760,-300), 300, "#1c2838", 0), gear("GearR", (780,320), 240, "#1c2838", 12),
    obj("Roll", [rt((0,-1000),(1200,1600),(0.5,0.5),(0.5,0.5),(0.5,1)),
                 {"type":"Animator","controller":"animations/menus/CreditsRoll","updateMode":1}], [
        text("Title", (0,-60), (1200,140), 96, AMBER, 1, value="GEARKEEP", amin=(0.5,1), amax=(0.5,1), pivot=(0.5,1)),
        text("Body", (0,-240), (1100,1300), 40, WHITE, 1, "CreditsText", amin=(0.5,1), amax=(0.5,1), pivot=(0.5,1)),
    ]),
    obj("CloseButton", [rt((-60,-60),(200,110),(1,1),(1,1),(1,1)), {"type":"Image","sprite":"builtin/RoundedRect","color":AMBER},
        {"type":"Button"}, {"type":"Animator","controller":"animations/menus/CloseButton","updateMode":1}],
        [text("Label", (0,0), (180,100), 40, "#1a1206", 4, "CreditsClose")], active=False),
    # The roll passes under a band of the background at the top, where the hint has a place of its own.
    img("TopBand", (0,0), (1240,150), "#121a24", "builtin/White", amin=(0.5,1), amax=(0.5,1), pivot=(0.5,1)),
    text("Hint", (0,-40), (1000,60), 32, "#ffffff99", 4, "CreditsTapHint", amin=(0.5,1), amax=(0.5,1), pivot=(0.5,1)),
])
def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f: json.dump(data, f, indent=1, ensure_ascii=False); f.write("\n")

write("templates/menus/MainMenuCanvas.json", main)
write("templates/menus/ComixCanvas.json", comix)
write("templates/menus/GameOverCanvas.json", gameover)
write("templates/menus/CreditsCanvas.json", credits)

music = {"name":"MusicPlayer","components":[
    {"type":"AudioSource","playOnAwake":False,"outputAudioMixerGroup":"Music"},
    dict({"type":"MusicPlayer"}, **{f"_{k[0].lower()+k[1:]}{suf}": f"sounds/music/{k}{suf}" for k in
        ["Base","Storehouse","Hall","Garden","Boss","FinalBossDungeon","FinalBossFight"] for suf in ["PreTheme","Theme"]})]}
write("templates/app/MusicPlayer.json", music)

def anim_write(name, data): write("animations/menus/%s.json"%name, data)
anim_write("CaptionFade", {"layers":[{"name":"Base","defaultState":"Shown","states":[
    {"name":"Shown","length":0.1,"loop":False,"tracks":[{"path":"","property":"alpha","keys":[{"t":0,"v":[1]}]}]},
    {"name":"SlowFadeIn","length":1.5,"loop":False,"tracks":[{"path":"","property":"alpha","keys":[{"t":0,"v":[0]},{"t":1.5,"v":[1]}]}]},
    {"name":"FadeOut","length":0.5,"loop":False,"tracks":[{"path":"","property":"alpha","keys":[{"t":0,"v":[1]},{"t":0.5,"v":[0]}]}]}]}]})
anim_write("CloseButton", {"layers":[{"name":"Base","defaultState":"ScaleIn","states":[
    {"name":"ScaleIn","length":0.25,"tracks":[{"path":"","property":"localScale","keys":[{"t":0,"v":[0,0,1]},{"t":0.25,"v":[1,1,1]}]}]},
    {"name":"ScaleOut","length":0.25,"tracks":[{"path":"","property":"localScale","keys":[{"t":0,"v":[1,1,1]},{"t":0.25,"v":[0,0,1]}]}]}]}]})
anim_write("CreditsRoll", {"layers":[{"name":"Base","defaultState":"Roll","states":[
    {"name":"Roll","length":40,"loop":True,"tracks":[{"path":"","property":"anchoredPosition","keys":[{"t":0,"v":[0,-160]},{"t":40,"v":[0,2300]}]}]}]}]})

def scene(name, objects):
    write("scenes/%s.json"%name, {"objects": objects})
common = [{"template":"templates/app/SoundController","name":"SoundController"},
          {"template":"templates/app/MusicPlayer","name":"MusicPlayer"}]
dev = {"name":"AppSettings","components":[{"type":"FPSIncreaser","_frameRate":60},{"type":"MyScreenCapture"}]}
# The main menu and the story read what the current room needs while they show.
preloading = dict(dev, components=dev["components"] + [{"type":"RoomPreloader","_scene":"GameScene"}])
scene("MainMenuScene", common + [preloading, {"template":"templates/menus/MainMenuCanvas","name":"MainMenuCanvas"}])
scene("ComixScene", common + [preloading, {"template":"templates/menus/ComixCanvas","name":"ComixCanvas"}])
scene("GameOverScene", common + [dev, {"template":"templates/menus/GameOverCanvas","name":"GameOverCanvas"}])
scene("CreditsScene", common + [dev, {"template":"templates/menus/CreditsCanvas","name":"CreditsCanvas"}])

game = json.load(open(os.path.join(ROOT,"scenes/GameScene.json")))
names = {o.get("name") for o in game["objects"]}
extra = [o for o in common if o["name"] not in names]
pc = {"name":"DesktopTestFunctions","components":[{"type":"TestFunctionsController","_objectsToHide":[]},{"type":"MyScreenCapture"}]}
scene("GameScene-PC", game["objects"] + extra + [pc])

import sys
if len(sys.argv) > 1:
    for n in range(1,9):
        c = copy.deepcopy(comix)
        c["components"] = [c["components"][0]]
        c["children"][1]["children"][n-1]["active"] = True
        write("templates/menus/_Preview%d.json"%n, c)
        scene("_Preview%d"%n, [{"template":"templates/menus/_Preview%d"%n}])
