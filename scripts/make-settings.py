#!/usr/bin/env python3
"""Writes the settings screen and the promotion screens as templates that the menu scene places:
Templates/Menus/Settings (music and sound sliders, the control radio group, the support ids that a tap
copies, the social connect, the publisher's links, restore purchases, its own back button),
Templates/Menus/RateAppPromo (the rating request with its picture "GUI/rate_app_image") and
Templates/Menus/AppPromoKelpie and AppPromoZindara (the maker's two other games); and their pictures
and icons. It borrows the menus' helpers and widget templates, so the screens look like the menus
around them. Deterministic; run it again after changing a recipe and commit the output."""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import menus_art as art  # noqa: E402

_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)
node, rect, full, img, label, button, panel, text = mm.node, mm.rect, mm.full, mm.img, mm.label, mm.button, mm.panel, mm.text

T = "Templates/Menus/"
G = mm.G
ART = "GUI/Settings/"
NAVY = mm.NAVY
BLUE = "#1565C0"


# ----------------------------------------------------------------- art
def sky_and_sea(c, w, h, sky_t, sky_b, sea_t, sea_b, horizon=0.58):
    hy = h * horizon
    st, sb, wt, wb = art.hexc(sky_t), art.hexc(sky_b), art.hexc(sea_t), art.hexc(sea_b)

    def base(x, y):
        if y < hy:
            return art.mix(st, sb, y / hy)
        t = (y - hy) / (h - hy)
        col = art.mix(wt, wb, t)
        if math.sin(x * 0.05 + y * 0.35) * math.sin(x * 0.013 - y * 0.08) > 0.72:
            col = art.mix(col, (1, 1, 1, 1), 0.3)
        return col
    c.fill(base)
    for (cx, cy, sc) in ((w * 0.14, h * 0.15, 1.0), (w * 0.6, h * 0.1, 0.7)):
        cloud = art.union(art.ellipse(cx, cy, 42 * sc, 14 * sc), art.circle(cx - 14 * sc, cy - 8 * sc, 16 * sc),
                          art.circle(cx + 12 * sc, cy - 11 * sc, 19 * sc))
        c.paint(cloud, (1, 1, 1, 0.95), (cx - 50 * sc, cy - 35 * sc, cx + 50 * sc, cy + 20 * sc))


def star(c, cx, cy, r, col="#FFD54F"):
    c.paint(art.polygon(art.star_pts(cx, cy + 2, r, r * 0.44)), art.hexc("#F57F17"), (cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 6))
    c.paint(art.polygon(art.star_pts(cx, cy + 1, r * 0.85, r * 0.37)),
            lambda x, y: art.mix(art.hexc("#FFF59D"), art.hexc(col), (y - cy + r) / (2 * r)), (cx - r, cy - r, cx + r, cy + r))


def rate_image(rel, w=640, h=360):
    """The rating request: five gold stars over a sunny park, a slide and a happy rider's thumbs up."""
    c = art.Canvas(w, h)
    sky_and_sea(c, w, h, "#2FA8FF", "#C9F0FF", "#27C3D8", "#0A7FB8")
    art.palm(c, w * 0.07, h * 0.9, 130, 26)
    art.palm(c, w * 0.95, h * 0.92, 120, -28)
    c.paint(art.ellipse(w * 0.08, h, 110, 36), art.hexc("#F6D98B"), (0, h * 0.8, w * 0.3, h))
    c.paint(art.ellipse(w * 0.94, h, 110, 36), art.hexc("#F6D98B"), (w * 0.7, h * 0.8, w, h))
    # A slide behind the stars.
    pts = [(w * 0.2 + t / 30 * w * 0.6, h * 0.5 + math.sin(t / 30 * 7.0) * h * 0.08 + t / 30 * h * 0.3) for t in range(31)]
    for r, col in ((13, "#FFFFFF"), (9, "#1E88E5"), (5, "#7FDBFF")):
        for i in range(len(pts) - 1):
            (ax, ay), (bx, by) = pts[i], pts[i + 1]
            c.paint(art.seg(ax, ay, bx, by, r), art.hexc(col), (min(ax, bx) - r - 2, min(ay, by) - r - 2, max(ax, bx) + r + 2, max(ay, by) + r + 2))
    # A white plate for the stars.
    c.paint(art.rrect(w / 2, h * 0.3, w * 0.38, h * 0.14, 30), (1, 1, 1, 0.9), (w * 0.1, h * 0.14, w * 0.9, h * 0.46))
    for i in range(5):
        star(c, w / 2 + (i - 2) * 88, h * 0.3, 36)
    # A thumbs up in a bubble.
    bx, by = w * 0.84, h * 0.62
    c.paint(art.circle(bx, by, 40), art.hexc("#43A047"), art.bbox_circle(bx, by, 42))
    c.paint(art.rrect(bx + 2, by + 8, 16, 16, 5), (1, 1, 1, 1), (bx - 20, by - 12, bx + 22, by + 28))
    c.paint(art.rrect(bx - 4, by - 12, 7, 16, 4), (1, 1, 1, 1), (bx - 14, by - 32, bx + 6, by + 6))
    c.save(rel)


def kelpie_image(rel, w=640, h=360):
    """Kelpie: a friendly green sea horse leaping over a lagoon at sunrise."""
    c = art.Canvas(w, h)
    sky_and_sea(c, w, h, "#FF9A8B", "#FFE3A3", "#22C1C3", "#0B6E8E", 0.55)
    sx, sy = w * 0.2, h * 0.42
    c.paint(art.circle(sx, sy, 46), art.hexc("#FFD54F"), art.bbox_circle(sx, sy, 48))
    # The sea horse: a curled body, a head with a snout, a fin and an eye.
    body = art.union(art.ellipse(w * 0.55, h * 0.48, 70, 95), art.circle(w * 0.62, h * 0.2, 48),
                     art.ellipse(w * 0.7, h * 0.24, 42, 18))
    c.paint(body, lambda x, y: art.mix(art.hexc("#9CCC65"), art.hexc("#2E7D32"), y / h), (w * 0.4, 0, w * 0.8, h * 0.8))
    c.paint(art.ellipse(w * 0.53, h * 0.52, 40, 70), art.hexc("#DCEDC8"), (w * 0.45, h * 0.3, w * 0.62, h * 0.75))
    c.paint(art.polygon([(w * 0.45, h * 0.38), (w * 0.34, h * 0.3), (w * 0.37, h * 0.5)]), art.hexc("#FF8A65"))
    tail = [(w * 0.52 + math.cos(a) * r, h * 0.82 + math.sin(a) * r) for a, r in
            ((i * 0.35, 46 - i * 3.2) for i in range(12))]
    for i in range(len(tail) - 1):
        (ax, ay), (bx, by) = tail[i], tail[i + 1]
        c.paint(art.seg(ax, ay, bx, by, 16 - i), art.hexc("#558B2F"), (min(ax, bx) - 20, min(ay, by) - 20, max(ax, bx) + 20, max(ay, by) + 20))
    c.paint(art.circle(w * 0.63, h * 0.17, 11), (1, 1, 1, 1), art.bbox_circle(w * 0.63, h * 0.17, 12))
    c.paint(art.circle(w * 0.635, h * 0.17, 6), art.hexc("#1B2631"), art.bbox_circle(w * 0.635, h * 0.17, 7))
    # Splashes and bubbles.
    for (x, y, r) in ((0.3, 0.8, 10), (0.33, 0.7, 6), (0.82, 0.7, 12), (0.86, 0.6, 7), (0.9, 0.78, 5)):
        c.paint(art.circle(w * x, h * y, r), (1, 1, 1, 0.85), art.bbox_circle(w * x, h * y, r))
    c.save(rel)


def zindara_image(rel, w=640, h=360):
    """Zindara: a bright palace on a sunny isle with a flying carpet."""
    c = art.Canvas(w, h)
    sky_and_sea(c, w, h, "#7E57C2", "#FFCC80", "#26A69A", "#00695C", 0.62)
    c.paint(art.ellipse(w * 0.5, h * 0.7, 230, 50), art.hexc("#F6D98B"), (w * 0.1, h * 0.5, w * 0.9, h * 0.9))
    gold, pink = art.hexc("#FFB300"), art.hexc("#EC407A")
    for (x, hh, r) in ((0.32, 0.2, 26), (0.68, 0.2, 26), (0.5, 0.3, 44)):
        cx = w * x
        c.paint(art.rrect(cx, h * 0.62 - h * hh / 2, r * 0.7, h * hh / 2, 3), art.hexc("#FFF3E0"), (cx - r, h * 0.2, cx + r, h * 0.7))
        dy = h * 0.62 - h * hh
        c.paint(art.union(art.circle(cx, dy, r), art.polygon([(cx - 8, dy - r + 4), (cx, dy - r - 24), (cx + 8, dy - r + 4)])),
                lambda x, y: art.mix(gold, pink, (y - dy + r) / (2 * r)), (cx - r - 2, dy - r - 28, cx + r + 2, dy + r + 2))
    c.paint(art.rrect(w * 0.5, h * 0.6, 110, 30, 6), art.hexc("#FFF3E0"), (w * 0.3, h * 0.5, w * 0.7, h * 0.7))
    c.paint(art.rrect(w * 0.5, h * 0.62, 18, 20, 10), art.hexc("#8D6E63"), (w * 0.45, h * 0.55, w * 0.55, h * 0.7))
    # The carpet.
    cx, cy = w * 0.82, h * 0.3
    c.paint(art.polygon([(cx - 60, cy), (cx + 50, cy - 16), (cx + 64, cy + 6), (cx - 46, cy + 22)]), art.hexc("#E53935"))
    c.paint(art.polygon([(cx - 48, cy + 4), (cx + 44, cy - 9), (cx + 52, cy + 4), (cx - 38, cy + 16)]), art.hexc("#FFD54F"))
    c.save(rel)


def draw_note(c, s):
    col = art.hexc("#1565C0")
    c.paint(art.circle(s * 0.32, s * 0.72, s * 0.14), col)
    c.paint(art.circle(s * 0.74, s * 0.62, s * 0.14), col)
    c.paint(art.rrect(s * 0.44, s * 0.44, s * 0.04, s * 0.3, 2), col)
    c.paint(art.rrect(s * 0.86, s * 0.34, s * 0.04, s * 0.3, 2), col)
    c.paint(art.polygon([(s * 0.4, s * 0.14), (s * 0.9, s * 0.04), (s * 0.9, s * 0.18), (s * 0.4, s * 0.28)]), col)


def draw_speaker(c, s):
    col = art.hexc("#1565C0")
    c.paint(art.rrect(s * 0.22, s * 0.5, s * 0.1, s * 0.14, 2), col)
    c.paint(art.polygon([(s * 0.28, s * 0.38), (s * 0.52, s * 0.16), (s * 0.52, s * 0.84), (s * 0.28, s * 0.62)]), col)
    for r in (0.18, 0.3):
        ring = art.minus(art.circle(s * 0.52, s * 0.5, s * r + 3), art.circle(s * 0.52, s * 0.5, s * r - 2))
        c.paint(art.minus(ring, art.rrect(s * 0.3, s * 0.5, s * 0.25, s * 0.5, 0)), col)


def draw_knob(c, s):
    c.paint(art.circle(s / 2, s / 2 + 2, s * 0.46), (0.04, 0.24, 0.38, 0.35))
    c.paint(art.circle(s / 2, s / 2, s * 0.44), art.hexc("#FFFFFF"))
    c.paint(art.circle(s / 2, s / 2, s * 0.3), lambda x, y: art.mix(art.hexc("#FFE066"), art.hexc("#FFB300"), y / s))


def draw_dot(c, s):
    c.paint(art.circle(s / 2, s / 2, s * 0.44), art.hexc("#FFFFFF"))
    c.paint(art.circle(s / 2, s / 2, s * 0.36), art.hexc("#0A3D62"))
    c.paint(art.circle(s / 2, s / 2, s * 0.3), art.hexc("#FFFFFF"))


def draw_check(c, s):
    c.paint(art.circle(s / 2, s / 2, s * 0.3), art.hexc("#43A047"))


def make_art():
    rate_image("IPSpecific/GUI/rate_app_image.png")
    kelpie_image(ART + "app_kelpie.png")
    zindara_image(ART + "app_zindara.png")
    for name, draw in (("music", draw_note), ("sound", draw_speaker), ("knob", draw_knob), ("radio", draw_dot),
                       ("radio_on", draw_check)):
        art.icon(ART + "icon_" + name + ".png", draw, 96)


# ----------------------------------------------------------------- settings
CARD = "Card/"


def slider(name, y, icon, caption):
    me = CARD + name + "/Slider"
    return node(name, [rect((-230, y), (460, 80))], [
        node("Icon", [rect((-200, 0), (56, 56)), img(ART + "icon_" + icon)]),
        label("Caption", caption, (-100, 0), (130, 40), 28, NAVY, "MiddleLeft"),
        node("Slider", [rect((110, 0), (230, 40)), img(G + "pill", "#00000000", raycast=True),
                        {"type": "Slider", "fillRect": me + "/Fill", "handleRect": me + "/Handle", "value": 1}], [
            node("Track", [full(), img(G + "bar_bg", imageType="Sliced")]),
            node("Fill", [full(), img(G + "bar_fill", imageType="Sliced")]),
            # The slider stretches its handle over its own height: 12 more makes it 52 high.
            node("Handle", [rect((0, 0), (52, 12), (1, 0), (1, 1)), img(ART + "icon_knob")])])])


def radio(name, x, caption, on):
    me = CARD + "Controls/" + name
    return node(name, [rect((x, -30), (200, 64)), img(G + "pill", "#FFFFFF", True, raycast=True, imageType="Sliced"),
                       {"type": "Toggle", "isOn": on, "graphic": me + "/Dot/On", "group": CARD + "Controls"},
                       {"type": "MGRadioButton", "toggle": me, "buttonGroup": CARD + "Controls"}], [
        node("Dot", [rect((-64, 0), (44, 44)), img(ART + "icon_radio")],
             [node("On", [rect((0, 0), (44, 44)), img(ART + "icon_radio_on")])]),
        label("Caption", caption, (24, 0), (130, 40), 26, "#FFFFFF", "MiddleLeft")])


def copy_id(name, y, caption):
    me = CARD + "Ids/" + name
    return node(name, [rect((0, y), (440, 30)), text(caption, 18, BLUE, bold=False, raycastTarget=True),
                       {"type": "Button"},
                       {"type": "MGButtonAction", "onClick": [{"mTarget": ".", "mMethodName": "OnCopyTextContentToClipboard",
                                                                "mParameters": [{"obj": me}]}]}])


def settings_template():
    me = "."
    links = [("ConnectFacebook", "OnConnectWithFacebookButtonClick", "Connect Facebook", "blue", True),
             ("InviteFriends", "OnInviteFriendsButtonClick", "Invite Friends", "blue", False),
             ("PrivacyPolicy", "OnPrivacyPolicyButtonClick", "Privacy Policy", "teal", True),
             ("TermsOfUse", "OnTermsOfUseButtonClick", "Terms of Use", "teal", True),
             ("PrivacySettings", "OnPrivacyPolicySettingsButtonClick", "Privacy Settings", "purple", True),
             ("RestorePurchases", "OnRestorePurchasesButtonClick", "Restore Purchases", "gold", False)]
    column = []
    y = 150
    for name, method, caption, colour, active in links:
        if name == "InviteFriends":
            # Shares the connect button's place: one of the two shows.
            column.append(button(name, me, method, (250, 150), (340, 66), colour, caption, 26, active=active))
            continue
        column.append(button(name, me, method, (250, y), (340, 66), colour, caption, 26, active=active))
        y -= 80
    comp = {"type": "SettingsViewController", "sliderMusic": CARD + "Music/Slider", "sliderSoundFX": CARD + "Sound/Slider",
            "radioGroupControls": CARD + "Controls", "textBuildVersion": CARD + "Ids/BuildVersion",
            "textUserId": CARD + "Ids/UserId", "textDeviceId": CARD + "Ids/DeviceId",
            "objectConnectToFacebook": CARD + "ConnectFacebook", "objectInviteFriends": CARD + "InviteFriends",
            "objectBlackOverlay": "BlackOverlay", "buttonRestorePurchases": CARD + "RestorePurchases",
            "backButton": "Back"}
    return {"//": "The settings screen: volumes, controls, support ids (a tap copies one), the social connect and "
                  "the publisher's links; its own back button shows when a race screen opened it.",
            "name": "Settings", "active": False,
            "components": [full(), {"type": "CanvasGroup"}, comp],
            "children": [
                panel("Card", (0, -40), (1040, 580), "panel", [
                    label("Title", "Settings", (0, 245), (900, 60), 46, NAVY),
                    label("AudioTitle", "Sound", (-230, 180), (460, 40), 30, BLUE),
                    slider("Music", 120, "music", "Music"),
                    slider("Sound", 40, "sound", "Effects"),
                    node("Controls", [rect((-230, -60), (460, 140)), {"type": "ToggleGroup", "allowSwitchOff": False},
                                      {"type": "MGRadioButtonGroup",
                                       "radioButtons": [CARD + "Controls/Buttons", CARD + "Controls/Tilt"]}], [
                        label("Caption", "Controls", (0, 40), (460, 40), 30, BLUE),
                        radio("Buttons", -110, "Buttons", True),
                        radio("Tilt", 110, "Tilt", False)]),
                    node("Divider", [rect((20, 40), (4, 400)), img(G + "pill", "#1565C033")]),
                    *column,
                    node("Ids", [rect((0, -215), (960, 110))], [
                        label("BuildVersion", "VERSION", (0, 30), (600, 34), 22, NAVY),
                        copy_id("UserId", -2, ""),
                        copy_id("DeviceId", -30, "")]),
                ]),
                button("Back", me, "OnBackButtonClick", (-560, 270), (110, 84), "orange", icon="icon_back", active=False),
                node("BlackOverlay", [full(), img(G + "pill", "#0A3D62CC", raycast=True)], [
                    node("Spinner", [rect((0, 30), (90, 90)), img(G + "icon_spinner")]),
                    label("Text", "Restoring purchases...", (0, -50), (600, 50), 32)], active=False)]}


# ----------------------------------------------------------------- promotions
def dim():
    return node("Dim", [full(), img(G + "pill", "#0A3D62AA", raycast=True)])


def rate_template():
    me = "."
    return {"//": "The rating request (the reward queue's rate-the-app tease): the picture loads while it shows; "
                  "Rate opens the game's store page.",
            "name": "RateAppPromo", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "RateAppPromoViewController", "imageRateAppPromo": "Card/Picture",
                            "androidOnlyObjects": ["Card/Rate"], "iosOnlyObjects": []}],
            "children": [
                dim(),
                panel("Card", (0, 0), (900, 600), "panel", [
                    label("Title", "Enjoying Slide Park?", (0, 250), (840, 60), 46, NAVY),
                    node("Picture", [rect((0, 40), (720, 340)), {"type": "RawImage", "raycastTarget": False}]),
                    node("RateView", [rect((0, -165), (840, 60)), {"type": "RateAppView", "messageText": "Card/RateView/Message"}],
                         [label("Message", "Give us five stars in the store!", (0, 0), (840, 40), 26, BLUE, bold=False)]),
                    button("NoThanks", me, "OnNoThanksClicked", (-200, -245), (280, 84), "orange", "No Thanks", 30),
                    button("Rate", me, "OnPlayClicked", (200, -245), (280, 84), "green", "Rate", 34, "icon_star")])]}


def app_promo_template(name, title, tagline, picture, method, colour):
    me = "."
    return {"//": "A promotion of another game of the maker (the reward queue's tease): its button opens the game's store page.",
            "name": name, "active": False,
            "components": [full(), {"type": "CanvasGroup"}, {"type": "AppPromoViewController"}],
            "children": [
                dim(),
                panel("Card", (0, 0), (900, 600), "panel", [
                    label("Title", title, (0, 250), (840, 60), 46, NAVY),
                    node("Picture", [rect((0, 40), (720, 340)), img(ART + picture)]),
                    label("Tagline", tagline, (0, -165), (840, 40), 26, BLUE, bold=False),
                    button("NoThanks", me, "OnNoThanksClicked", (-200, -245), (280, 84), "orange", "No Thanks", 30),
                    button("Show", me, method, (200, -245), (280, 84), colour, "Get It", 34, "icon_play")])]}


def make_templates():
    mm.write(T + "Settings.template.json", settings_template())
    mm.write(T + "RateAppPromo.template.json", rate_template())
    mm.write(T + "AppPromoKelpie.template.json",
             app_promo_template("AppPromoKelpie", "Meet Kelpie!", "Ride the waves with a sea horse in Kelpie's lagoon",
                                "app_kelpie", "OnShowKelpieClicked", "green"))
    mm.write(T + "AppPromoZindara.template.json",
             app_promo_template("AppPromoZindara", "Discover Zindara!", "Fly over the palace isles in Zindara",
                                "app_zindara", "OnShowZindaraClicked", "purple"))


def main():
    make_templates()
    if "--no-art" not in sys.argv:
        make_art()


if __name__ == "__main__":
    main()
