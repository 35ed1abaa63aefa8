#!/usr/bin/env python3
"""Writes the shipped colour schemes: data/Colors/<1..5>/<Style>.txt and their Overrides.

Each scheme is a full palette for the plain style and, per style, the colours that make that
style (the rest comes from the scheme's plain palette). Run from the repository's root:
    python3 tools/colour_schemes/make_colour_schemes.py
"""
import os

STYLES = ["Normal", "Disco", "Underwater", "Winter", "Bubblegum", "Brain"]

# Keys in the order the files list them; every style file names each of them once.
ORDER = [
    ("walls", ["WallA", "WallB", "WallADark", "WallBDark", "WallOutlineA", "WallOutlineB",
               "WallBrightnessWhenLightsAreOut"]),
    ("background", ["Background", "BackgroundPattern", "BackgroundInDarkness", "BackgroundPatternInDarkness",
                    "BackgroundStyle", "BackgroundScaleMin", "BackgroundScaleMax", "BackgroundParallaxMin",
                    "BackgroundParallaxMax", "BackgroundScrollSpeed", "BackgroundScrollSpeedMin"]),
    ("the snail", ["SnailTheme", "SnailDeath", "SnailTrail", "SnailFlare", "SnailOutline", "SnailBody",
                   "SnailShell", "SnailEye", "PlayerSpotlight", "PlayerSpotlightDark"]),
    ("squid", ["AIA", "AIB", "AIInBackground"]),
    ("hazards", ["Enemies", "EnemyWarnings", "CorruptedAntenna"]),
    ("gadgets and friends", ["Doors", "ConveyorBelts", "Bubbles", "UnderwCurrents", "ExplorationPoints",
                             "Smiley1", "Smiley2", "DialogFiles", "DialogFileOverlay", "DialogFileOverlayAlpha",
                             "Zezevi", "Unicorn", "LightOcean"]),
    ("bosses and towers", ["FinalBoss1A", "FinalBoss1B", "FinalBoss2", "FinalBoss3", "TDTurret1", "TDTurret2",
                           "TDTurret3"]),
    ("level select", ["LvlLockedFront", "LvlLockedBack", "LvlNormalFront", "LvlNormalBack", "LvlStoryFront",
                      "LvlStoryBack", "LvlSecretFront", "LvlSecretBack", "LvlQuestionmarkIndicator",
                      "LvlQuestionmarkIndicatorSelected"]),
    ("post-processing", ["PostProcessingContrast", "PostProcessingContrastOffset", "OverlayGradientColorTop",
                         "OverlayGradientColorBot", "OverlayVignetteColor", "OverlayVignetteAlpha",
                         "OverlayVignetteSize", "BloomAlpha", "BloomColor"]),
    ("disco lights and modes", ["DiscoLightHueOffset", "DiscoLightHueSpread", "DiscoLightSaturation",
                                "DiscoLightAlpha", "ColorRotationAllowed", "MinimalistColorMode"]),
]

COMMON = {
    "WallBrightnessWhenLightsAreOut": 0.5,
    "BackgroundStyle": 3, "BackgroundScaleMin": 8, "BackgroundScaleMax": 12,
    "BackgroundParallaxMin": 0.25, "BackgroundParallaxMax": 0.5,
    "BackgroundScrollSpeed": 1, "BackgroundScrollSpeedMin": 0.5,
    "PlayerSpotlightDark": (0, 0, 0),
    "DialogFileOverlayAlpha": 0.3,
    "FinalBoss1A": (80, 20, 100), "FinalBoss1B": (40, 0, 120), "FinalBoss2": (0, 0, 0), "FinalBoss3": (255, 255, 0),
    "LvlLockedFront": (50, 50, 50), "LvlLockedBack": (25, 25, 25),
    "PostProcessingContrast": [1.5, 1.5, 1.5], "PostProcessingContrastOffset": [0.5, 0.5, 0.5],
    "OverlayVignetteAlpha": 0.35, "OverlayVignetteSize": 0.6, "BloomAlpha": 0.8,
    "DiscoLightHueOffset": 0, "DiscoLightHueSpread": 50, "DiscoLightSaturation": 155, "DiscoLightAlpha": 0.3,
    "ColorRotationAllowed": 1, "MinimalistColorMode": 0,
}

# ---------------------------------------------------------------- scheme 1: Ember (warm amber)
EMBER = dict(COMMON, **{
    "Background": (14, 6, 10), "BackgroundPattern": (36, 11, 16),
    "BackgroundInDarkness": (4, 2, 4), "BackgroundPatternInDarkness": (12, 4, 6),
    "WallA": (98, 74, 72), "WallB": (170, 48, 42), "WallADark": (18, 10, 12), "WallBDark": (30, 6, 8),
    "WallOutlineA": (255, 160, 0), "WallOutlineB": (255, 214, 110),
    "SnailTheme": (40, 140, 255), "SnailDeath": (70, 165, 255), "SnailTrail": (110, 205, 255),
    "SnailFlare": (60, 140, 255), "SnailOutline": (22, 18, 40), "SnailBody": (78, 108, 172),
    "SnailShell": (214, 124, 62), "SnailEye": (238, 232, 222), "PlayerSpotlight": (14, 10, 24),
    "AIA": (205, 62, 172), "AIB": (226, 72, 112), "AIInBackground": (110, 36, 92),
    "Enemies": (228, 40, 48), "EnemyWarnings": (255, 182, 40), "CorruptedAntenna": (255, 40, 40),
    "Doors": (60, 150, 255), "ConveyorBelts": (255, 160, 0), "Bubbles": (255, 240, 222),
    "UnderwCurrents": (255, 170, 40), "ExplorationPoints": (60, 172, 255), "Smiley1": (255, 212, 60),
    "Smiley2": (255, 150, 40), "DialogFiles": (40, 140, 255), "DialogFileOverlay": (12, 32, 72),
    "Zezevi": (40, 140, 255), "Unicorn": (222, 122, 255), "LightOcean": (204, 226, 255),
    "TDTurret1": (150, 40, 150), "TDTurret2": (40, 110, 255), "TDTurret3": (40, 180, 90),
    "LvlNormalFront": (255, 110, 0), "LvlNormalBack": (255, 230, 110), "LvlStoryFront": (40, 80, 255),
    "LvlStoryBack": (150, 170, 255), "LvlSecretFront": (200, 20, 100), "LvlSecretBack": (180, 120, 20),
    "LvlQuestionmarkIndicator": (255, 255, 25), "LvlQuestionmarkIndicatorSelected": (255, 255, 0),
    "OverlayGradientColorTop": (22, 6, 0), "OverlayGradientColorBot": (0, 0, 12),
    "OverlayVignetteColor": (12, 0, 0), "BloomColor": (255, 222, 186),
})
EMBER_STYLES = {
    "Disco": {"Background": (10, 4, 14), "BackgroundPattern": (40, 10, 40), "BackgroundStyle": 6,
              "WallA": (92, 50, 110), "WallB": (190, 40, 90), "WallOutlineA": (255, 120, 0),
              "WallOutlineB": (255, 60, 160), "DiscoLightHueOffset": 10, "DiscoLightHueSpread": 60,
              "DiscoLightSaturation": 190, "DiscoLightAlpha": 0.35, "BloomAlpha": 1},
    "Underwater": {"Background": (4, 10, 20), "BackgroundPattern": (10, 30, 52), "BackgroundStyle": 17,
                   "BackgroundInDarkness": (2, 4, 8), "BackgroundPatternInDarkness": (4, 12, 22),
                   "WallA": (40, 84, 122), "WallB": (30, 120, 140), "WallADark": (6, 12, 20), "WallBDark": (4, 14, 18),
                   "WallOutlineA": (255, 170, 60), "WallOutlineB": (120, 220, 255), "Bubbles": (200, 240, 255),
                   "UnderwCurrents": (90, 200, 255), "Enemies": (255, 90, 60), "OverlayGradientColorTop": (0, 10, 24)},
    "Winter": {"Background": (8, 12, 24), "BackgroundPattern": (226, 236, 255),
               "BackgroundPatternInDarkness": (90, 100, 120), "WallA": (170, 182, 210), "WallB": (120, 150, 210),
               "WallADark": (20, 24, 34), "WallBDark": (14, 20, 36), "WallOutlineA": (255, 184, 60),
               "WallOutlineB": (255, 240, 210), "Enemies": (226, 52, 60), "BloomColor": (220, 232, 255)},
    "Bubblegum": {"Background": (46, 14, 40), "BackgroundPattern": (78, 28, 70), "BackgroundStyle": 9,
                  "WallA": (200, 110, 160), "WallB": (150, 90, 200), "WallADark": (40, 12, 30), "WallBDark": (28, 14, 44),
                  "WallOutlineA": (255, 196, 120), "WallOutlineB": (255, 236, 200), "Enemies": (255, 60, 90),
                  "EnemyWarnings": (255, 200, 80)},
    "Brain": {"Background": (26, 4, 10), "BackgroundPattern": (58, 12, 24), "BackgroundStyle": 12,
              "WallA": (156, 66, 82), "WallB": (96, 34, 112), "WallADark": (30, 6, 12), "WallBDark": (18, 4, 24),
              "WallOutlineA": (255, 140, 90), "WallOutlineB": (255, 206, 196), "Enemies": (255, 200, 60),
              "EnemyWarnings": (255, 240, 150)},
}

# ---------------------------------------------------------------- scheme 2: Midnight (cyan on indigo)
MIDNIGHT = dict(COMMON, **{
    "Background": (8, 10, 26), "BackgroundPattern": (19, 25, 58),
    "BackgroundInDarkness": (2, 2, 8), "BackgroundPatternInDarkness": (8, 10, 24),
    "WallA": (54, 66, 118), "WallB": (112, 66, 156), "WallADark": (8, 10, 24), "WallBDark": (16, 8, 28),
    "WallOutlineA": (0, 224, 255), "WallOutlineB": (150, 255, 226),
    "SnailTheme": (255, 196, 60), "SnailDeath": (255, 214, 110), "SnailTrail": (255, 228, 150),
    "SnailFlare": (255, 190, 90), "SnailOutline": (34, 22, 12), "SnailBody": (232, 172, 96),
    "SnailShell": (242, 118, 74), "SnailEye": (255, 246, 232), "PlayerSpotlight": (20, 16, 8),
    "AIA": (172, 104, 255), "AIB": (120, 144, 255), "AIInBackground": (70, 50, 130),
    "Enemies": (255, 52, 84), "EnemyWarnings": (255, 120, 150), "CorruptedAntenna": (255, 60, 60),
    "Doors": (255, 196, 60), "ConveyorBelts": (0, 224, 255), "Bubbles": (220, 246, 255),
    "UnderwCurrents": (0, 200, 255), "ExplorationPoints": (255, 220, 90), "Smiley1": (255, 226, 80),
    "Smiley2": (255, 170, 50), "DialogFiles": (255, 196, 60), "DialogFileOverlay": (20, 14, 4),
    "Zezevi": (255, 196, 60), "Unicorn": (220, 140, 255), "LightOcean": (210, 228, 255),
    "TDTurret1": (190, 90, 255), "TDTurret2": (60, 130, 255), "TDTurret3": (70, 230, 180),
    "LvlNormalFront": (0, 200, 255), "LvlNormalBack": (170, 255, 240), "LvlStoryFront": (255, 180, 40),
    "LvlStoryBack": (255, 230, 160), "LvlSecretFront": (220, 60, 255), "LvlSecretBack": (120, 60, 200),
    "LvlQuestionmarkIndicator": (255, 236, 80), "LvlQuestionmarkIndicatorSelected": (255, 255, 150),
    "OverlayGradientColorTop": (0, 4, 22), "OverlayGradientColorBot": (10, 0, 18),
    "OverlayVignetteColor": (0, 0, 14), "BloomColor": (200, 236, 255),
})
MIDNIGHT_STYLES = {
    "Disco": {"Background": (6, 4, 18), "BackgroundPattern": (30, 14, 56), "BackgroundStyle": 6,
              "WallA": (66, 40, 130), "WallB": (30, 90, 150), "WallOutlineA": (255, 60, 200),
              "WallOutlineB": (0, 240, 255), "DiscoLightHueOffset": 0, "DiscoLightHueSpread": 70,
              "DiscoLightSaturation": 200, "DiscoLightAlpha": 0.35, "BloomAlpha": 1},
    "Underwater": {"Background": (2, 12, 26), "BackgroundPattern": (6, 36, 62), "BackgroundStyle": 18,
                   "BackgroundInDarkness": (0, 4, 10), "BackgroundPatternInDarkness": (2, 14, 26),
                   "WallA": (24, 92, 140), "WallB": (20, 130, 140), "WallADark": (2, 14, 26), "WallBDark": (2, 18, 22),
                   "WallOutlineA": (40, 200, 255), "WallOutlineB": (170, 255, 240), "Bubbles": (210, 248, 255),
                   "UnderwCurrents": (120, 230, 255), "OverlayGradientColorTop": (0, 14, 30)},
    "Winter": {"Background": (6, 10, 24), "BackgroundPattern": (230, 240, 255),
               "BackgroundPatternInDarkness": (80, 92, 120), "WallA": (176, 196, 230), "WallB": (120, 160, 226),
               "WallADark": (16, 22, 36), "WallBDark": (12, 18, 38), "WallOutlineA": (255, 255, 255),
               "WallOutlineB": (130, 220, 255), "BloomColor": (220, 236, 255)},
    "Bubblegum": {"Background": (40, 14, 52), "BackgroundPattern": (72, 30, 92), "BackgroundStyle": 9,
                  "WallA": (206, 120, 190), "WallB": (140, 110, 230), "WallADark": (36, 12, 40), "WallBDark": (24, 16, 50),
                  "WallOutlineA": (255, 170, 230), "WallOutlineB": (180, 255, 250)},
    "Brain": {"Background": (24, 4, 16), "BackgroundPattern": (56, 12, 36), "BackgroundStyle": 12,
              "WallA": (150, 60, 100), "WallB": (80, 40, 130), "WallADark": (28, 6, 18), "WallBDark": (14, 6, 28),
              "WallOutlineA": (255, 110, 170), "WallOutlineB": (200, 170, 255), "Enemies": (255, 220, 70),
              "EnemyWarnings": (255, 240, 160)},
}

# ---------------------------------------------------------------- scheme 3: Clear (colour-blind friendly)
# Hazards are orange and amber, everything safe or friendly is blue; walls and lines stay neutral,
# so no rule of the game rests on telling red from green.
CLEAR = dict(COMMON, **{
    "Background": (12, 14, 20), "BackgroundPattern": (30, 34, 46),
    "BackgroundInDarkness": (3, 4, 6), "BackgroundPatternInDarkness": (12, 14, 18),
    "WallA": (92, 100, 116), "WallB": (60, 112, 176), "WallADark": (14, 16, 20), "WallBDark": (10, 18, 32),
    "WallOutlineA": (236, 242, 252), "WallOutlineB": (120, 182, 255),
    "SnailTheme": (40, 130, 255), "SnailDeath": (96, 166, 255), "SnailTrail": (150, 206, 255),
    "SnailFlare": (70, 150, 255), "SnailOutline": (12, 20, 44), "SnailBody": (86, 122, 196),
    "SnailShell": (60, 150, 240), "SnailEye": (240, 244, 255), "PlayerSpotlight": (8, 14, 30),
    "AIA": (200, 132, 255), "AIB": (164, 164, 255), "AIInBackground": (84, 62, 120),
    "Enemies": (255, 140, 0), "EnemyWarnings": (255, 204, 40), "CorruptedAntenna": (255, 110, 0),
    "Doors": (60, 150, 255), "ConveyorBelts": (236, 242, 252), "Bubbles": (230, 240, 255),
    "UnderwCurrents": (120, 182, 255), "ExplorationPoints": (90, 176, 255), "Smiley1": (255, 255, 255),
    "Smiley2": (150, 204, 255), "DialogFiles": (40, 130, 255), "DialogFileOverlay": (10, 24, 56),
    "Zezevi": (40, 130, 255), "Unicorn": (210, 150, 255), "LightOcean": (214, 230, 255),
    "TDTurret1": (200, 132, 255), "TDTurret2": (40, 130, 255), "TDTurret3": (255, 204, 40),
    "LvlNormalFront": (40, 130, 255), "LvlNormalBack": (170, 210, 255), "LvlStoryFront": (200, 132, 255),
    "LvlStoryBack": (230, 210, 255), "LvlSecretFront": (255, 140, 0), "LvlSecretBack": (255, 210, 120),
    "LvlQuestionmarkIndicator": (255, 240, 80), "LvlQuestionmarkIndicatorSelected": (255, 255, 200),
    "OverlayGradientColorTop": (0, 0, 8), "OverlayGradientColorBot": (0, 0, 0),
    "OverlayVignetteColor": (0, 0, 8), "BloomColor": (240, 244, 255),
    "PostProcessingContrast": [1.4, 1.4, 1.4],
})
CLEAR_STYLES = {
    "Disco": {"Background": (10, 10, 22), "BackgroundPattern": (30, 30, 64), "BackgroundStyle": 6,
              "WallA": (80, 84, 130), "WallB": (50, 100, 190), "WallOutlineA": (255, 255, 255),
              "WallOutlineB": (110, 170, 255), "DiscoLightHueOffset": 150, "DiscoLightHueSpread": 30,
              "DiscoLightSaturation": 150, "DiscoLightAlpha": 0.3, "ColorRotationAllowed": 0},
    "Underwater": {"Background": (6, 14, 28), "BackgroundPattern": (16, 38, 66), "BackgroundStyle": 19,
                   "BackgroundInDarkness": (2, 4, 10), "BackgroundPatternInDarkness": (6, 14, 26),
                   "WallA": (58, 92, 130), "WallB": (40, 110, 180), "WallADark": (8, 14, 24), "WallBDark": (6, 16, 32),
                   "WallOutlineA": (220, 236, 255), "WallOutlineB": (110, 190, 255), "Bubbles": (220, 240, 255)},
    "Winter": {"Background": (10, 14, 24), "BackgroundPattern": (232, 238, 250),
               "BackgroundPatternInDarkness": (84, 90, 110), "WallA": (168, 178, 200), "WallB": (110, 150, 214),
               "WallADark": (20, 24, 32), "WallBDark": (14, 20, 36), "WallOutlineA": (255, 255, 255),
               "WallOutlineB": (150, 200, 255)},
    "Bubblegum": {"Background": (28, 18, 44), "BackgroundPattern": (54, 38, 80), "BackgroundStyle": 9,
                  "WallA": (150, 130, 190), "WallB": (90, 120, 210), "WallADark": (24, 18, 36), "WallBDark": (14, 18, 40),
                  "WallOutlineA": (250, 244, 255), "WallOutlineB": (170, 200, 255)},
    "Brain": {"Background": (22, 14, 28), "BackgroundPattern": (46, 30, 58), "BackgroundStyle": 12,
              "WallA": (130, 104, 140), "WallB": (70, 90, 160), "WallADark": (22, 14, 26), "WallBDark": (10, 14, 30),
              "WallOutlineA": (240, 230, 255), "WallOutlineB": (150, 180, 255)},
}

# ---------------------------------------------------------------- scheme 4: Paper (light)
PAPER = dict(COMMON, **{
    "Background": (232, 226, 212), "BackgroundPattern": (214, 206, 188),
    "BackgroundInDarkness": (34, 32, 30), "BackgroundPatternInDarkness": (48, 44, 40),
    "WallA": (74, 76, 94), "WallB": (126, 76, 86), "WallADark": (20, 20, 26), "WallBDark": (30, 16, 20),
    "WallOutlineA": (26, 26, 36), "WallOutlineB": (112, 100, 152),
    "SnailTheme": (30, 110, 222), "SnailDeath": (60, 130, 230), "SnailTrail": (90, 150, 235),
    "SnailFlare": (40, 120, 230), "SnailOutline": (20, 24, 44), "SnailBody": (70, 104, 168),
    "SnailShell": (226, 150, 60), "SnailEye": (250, 248, 240), "PlayerSpotlight": (10, 10, 16),
    "AIA": (200, 40, 132), "AIB": (150, 60, 200), "AIInBackground": (210, 160, 190),
    "Enemies": (222, 50, 40), "EnemyWarnings": (236, 122, 0), "CorruptedAntenna": (222, 40, 40),
    "Doors": (30, 110, 222), "ConveyorBelts": (60, 60, 80), "Bubbles": (80, 140, 222),
    "UnderwCurrents": (70, 130, 200), "ExplorationPoints": (30, 110, 222), "Smiley1": (240, 170, 0),
    "Smiley2": (220, 110, 20), "DialogFiles": (30, 110, 222), "DialogFileOverlay": (40, 50, 70),
    "Zezevi": (30, 110, 222), "Unicorn": (170, 80, 220), "LightOcean": (170, 196, 240),
    "TDTurret1": (150, 50, 160), "TDTurret2": (30, 90, 220), "TDTurret3": (30, 150, 80),
    "LvlLockedFront": (150, 146, 138), "LvlLockedBack": (200, 194, 182),
    "LvlNormalFront": (222, 90, 0), "LvlNormalBack": (250, 210, 120), "LvlStoryFront": (30, 80, 222),
    "LvlStoryBack": (150, 180, 240), "LvlSecretFront": (180, 20, 100), "LvlSecretBack": (210, 150, 60),
    "LvlQuestionmarkIndicator": (220, 160, 0), "LvlQuestionmarkIndicatorSelected": (250, 190, 0),
    "OverlayGradientColorTop": (10, 8, 0), "OverlayGradientColorBot": (0, 0, 6),
    "OverlayVignetteColor": (40, 30, 10), "OverlayVignetteAlpha": 0.25, "BloomColor": (255, 244, 220),
    "BloomAlpha": 0.4, "PostProcessingContrast": [1.2, 1.2, 1.2], "WallBrightnessWhenLightsAreOut": 0.6,
    "BackgroundStyle": 16,
})
PAPER_STYLES = {
    "Disco": {"Background": (236, 228, 240), "BackgroundPattern": (220, 206, 228), "BackgroundStyle": 6,
              "WallA": (70, 50, 100), "WallB": (40, 80, 120), "WallOutlineA": (210, 30, 140),
              "WallOutlineB": (0, 150, 200), "DiscoLightSaturation": 120, "DiscoLightAlpha": 0.2},
    "Underwater": {"Background": (214, 234, 238), "BackgroundPattern": (190, 218, 228), "BackgroundStyle": 17,
                   "BackgroundInDarkness": (16, 30, 40), "BackgroundPatternInDarkness": (24, 44, 56),
                   "WallA": (40, 80, 110), "WallB": (30, 110, 120), "WallADark": (8, 20, 30), "WallBDark": (6, 26, 28),
                   "WallOutlineA": (14, 40, 70), "WallOutlineB": (40, 120, 170), "Bubbles": (40, 120, 200)},
    "Winter": {"Background": (240, 244, 250), "BackgroundPattern": (150, 170, 205),
               "BackgroundPatternInDarkness": (70, 80, 100), "WallA": (110, 130, 170), "WallB": (80, 110, 170),
               "WallADark": (20, 26, 40), "WallBDark": (16, 22, 44), "WallOutlineA": (30, 40, 70),
               "WallOutlineB": (100, 140, 200)},
    "Bubblegum": {"Background": (246, 226, 236), "BackgroundPattern": (236, 204, 222), "BackgroundStyle": 9,
                  "WallA": (170, 80, 130), "WallB": (120, 80, 170), "WallADark": (40, 14, 30), "WallBDark": (26, 16, 44),
                  "WallOutlineA": (90, 20, 70), "WallOutlineB": (200, 90, 170)},
    "Brain": {"Background": (238, 222, 218), "BackgroundPattern": (224, 200, 196), "BackgroundStyle": 12,
              "WallA": (160, 80, 90), "WallB": (110, 60, 120), "WallADark": (40, 12, 16), "WallBDark": (26, 10, 34),
              "WallOutlineA": (80, 14, 30), "WallOutlineB": (170, 70, 100)},
}

# ---------------------------------------------------------------- scheme 5: Synth (magenta and teal)
SYNTH = dict(COMMON, **{
    "Background": (20, 6, 30), "BackgroundPattern": (44, 14, 62),
    "BackgroundInDarkness": (6, 2, 10), "BackgroundPatternInDarkness": (16, 6, 22),
    "WallA": (74, 32, 104), "WallB": (24, 84, 114), "WallADark": (16, 6, 24), "WallBDark": (6, 16, 24),
    "WallOutlineA": (255, 60, 200), "WallOutlineB": (60, 240, 255),
    "SnailTheme": (60, 200, 255), "SnailDeath": (120, 220, 255), "SnailTrail": (160, 236, 255),
    "SnailFlare": (70, 200, 255), "SnailOutline": (16, 10, 34), "SnailBody": (90, 110, 190),
    "SnailShell": (60, 200, 230), "SnailEye": (250, 240, 255), "PlayerSpotlight": (10, 16, 26),
    "AIA": (255, 216, 80), "AIB": (255, 150, 60), "AIInBackground": (110, 80, 40),
    "Enemies": (255, 72, 72), "EnemyWarnings": (255, 150, 210), "CorruptedAntenna": (255, 60, 60),
    "Doors": (60, 200, 255), "ConveyorBelts": (255, 60, 200), "Bubbles": (240, 220, 255),
    "UnderwCurrents": (60, 240, 255), "ExplorationPoints": (80, 220, 255), "Smiley1": (255, 230, 90),
    "Smiley2": (255, 160, 70), "DialogFiles": (60, 200, 255), "DialogFileOverlay": (14, 24, 46),
    "Zezevi": (60, 200, 255), "Unicorn": (255, 150, 240), "LightOcean": (220, 210, 255),
    "TDTurret1": (255, 60, 200), "TDTurret2": (60, 140, 255), "TDTurret3": (60, 240, 200),
    "LvlNormalFront": (255, 60, 200), "LvlNormalBack": (255, 180, 240), "LvlStoryFront": (60, 200, 255),
    "LvlStoryBack": (170, 240, 255), "LvlSecretFront": (255, 200, 60), "LvlSecretBack": (200, 120, 40),
    "LvlQuestionmarkIndicator": (255, 240, 90), "LvlQuestionmarkIndicatorSelected": (255, 255, 170),
    "OverlayGradientColorTop": (20, 0, 26), "OverlayGradientColorBot": (0, 6, 20),
    "OverlayVignetteColor": (14, 0, 20), "BloomColor": (255, 210, 250), "BloomAlpha": 1,
    "BackgroundStyle": 7,
})
SYNTH_STYLES = {
    "Disco": {"Background": (14, 2, 22), "BackgroundPattern": (50, 10, 66), "BackgroundStyle": 6,
              "WallA": (90, 24, 120), "WallB": (20, 100, 140), "WallOutlineA": (255, 90, 230),
              "WallOutlineB": (90, 255, 255), "DiscoLightHueSpread": 80, "DiscoLightSaturation": 220,
              "DiscoLightAlpha": 0.4},
    "Underwater": {"Background": (6, 8, 30), "BackgroundPattern": (14, 26, 64), "BackgroundStyle": 18,
                   "BackgroundInDarkness": (2, 2, 10), "BackgroundPatternInDarkness": (6, 10, 26),
                   "WallA": (40, 50, 120), "WallB": (20, 100, 130), "WallADark": (6, 8, 26), "WallBDark": (4, 18, 26),
                   "WallOutlineA": (140, 90, 255), "WallOutlineB": (60, 240, 255), "Bubbles": (220, 230, 255)},
    "Winter": {"Background": (14, 8, 30), "BackgroundPattern": (236, 226, 255),
               "BackgroundPatternInDarkness": (90, 80, 110), "WallA": (170, 150, 220), "WallB": (110, 170, 230),
               "WallADark": (22, 14, 36), "WallBDark": (12, 20, 38), "WallOutlineA": (255, 160, 240),
               "WallOutlineB": (200, 255, 255)},
    "Bubblegum": {"Background": (50, 12, 56), "BackgroundPattern": (86, 26, 96), "BackgroundStyle": 9,
                  "WallA": (220, 100, 200), "WallB": (120, 120, 240), "WallADark": (40, 10, 40), "WallBDark": (20, 16, 50),
                  "WallOutlineA": (255, 200, 250), "WallOutlineB": (120, 255, 255)},
    "Brain": {"Background": (30, 4, 24), "BackgroundPattern": (66, 12, 48), "BackgroundStyle": 12,
              "WallA": (170, 50, 120), "WallB": (60, 60, 150), "WallADark": (30, 6, 24), "WallBDark": (10, 10, 30),
              "WallOutlineA": (255, 120, 200), "WallOutlineB": (255, 220, 120), "Enemies": (255, 230, 80),
              "EnemyWarnings": (255, 250, 170)},
}

SCHEMES = [
    (1, "Ember: amber lines on warm stone", EMBER, EMBER_STYLES),
    (2, "Midnight: cyan lines on indigo", MIDNIGHT, MIDNIGHT_STYLES),
    (3, "Clear: blue for safe things, orange for hazards, neutral walls", CLEAR, CLEAR_STYLES),
    (4, "Paper: ink on cream", PAPER, PAPER_STYLES),
    (5, "Synth: magenta and teal on deep purple", SYNTH, SYNTH_STYLES),
]

# A few rooms adjust their scheme: the first tutorial room, the editor's play room and the hub.
OVERRIDES = {
    "001": [("a calmer first room", {"HueShiftAllColors": 8, "BackgroundStyle": 2})],
    "001-inv": [("the first room in the water run", {"HueShiftAllColors": -10})],
    "level_editor_play_mode": [("editor levels keep their own background", {"BackgroundScaleMin": 10,
                                                                             "BackgroundScaleMax": 10})],
    "level_editor_play_mode-inv": [("underwater editor levels", {"BackgroundStyle": 17})],
    "level_select": [("the hub", {"BackgroundStyle": 16, "BackgroundScrollSpeed": 0.5,
                                  "BackgroundScrollSpeedMin": 0.25})],
}


def value_lines(v):
    if isinstance(v, tuple):
        return ["RGB: %d, %d, %d" % v]
    if isinstance(v, list):
        return [fmt(x) for x in v]
    return [fmt(v)]


def fmt(x):
    if isinstance(x, float) and not x.is_integer():
        return ("%.4f" % x).rstrip("0").rstrip(".")
    return "%d" % x


def write(path, title, palette):
    lines = ["# " + title, ""]
    done = set()
    for group, keys in ORDER:
        if not any(k in palette for k in keys):
            continue
        lines.append("# " + group)
        for k in keys:
            if k in palette:
                lines.append(k)
                lines.extend(value_lines(palette[k]))
                done.add(k)
        lines.append("")
    for k, v in palette.items():  # keys of an override outside the usual groups
        if k not in done:
            lines.append(k)
            lines.extend(value_lines(v))
    with open(path, "w") as f:
        f.write("\n".join(lines).rstrip("\n") + "\n")


def main():
    root = os.path.join("data", "Colors")
    for number, title, normal, styles in SCHEMES:
        folder = os.path.join(root, str(number))
        os.makedirs(os.path.join(folder, "Overrides"), exist_ok=True)
        for style in STYLES:
            palette = dict(normal)
            palette.update(styles.get(style, {}))
            write(os.path.join(folder, style + ".txt"), "Colour scheme %d, %s. Style: %s" % (number, title, style),
                  palette)
        for name, entries in OVERRIDES.items():
            note, values = entries[0]
            write(os.path.join(folder, "Overrides", name + ".txt"), "Override for %s" % note, values)


if __name__ == "__main__":
    main()
