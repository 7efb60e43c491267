# What the example module's videos and pictures show. Coordinates are the lesson's XML coordinates
# (the 854 × 480 band, origin top-left): the videos are 854 × 480, so a part drawn at a place in a
# video is painted at the same place in the colour maps. Clickable parts stay left of x = 606, in the
# content area, so the side panel never covers them. Included by cmake/ExampleModule.cmake.

# ---- the power unit, side view
example_part(ReturnLine RECT 30 130 160 24 FILL 0x5D6D7E MAP 0x8040C0 LABEL "Return line")
example_part(FilterHead RECT 190 110 170 60 FILL 0x7F8C8D MAP 0x4080E0 LABEL "Filter head")
example_part(BleedScrew RECT 360 122 36 36 FILL 0xA04040 MAP 0xE04040 LABEL "Bleed screw" LABELAT 335 100)
example_part(FilterBowl RECT 215 176 120 84 FILL 0x95A5A6 MAP 0x909090 LABEL "Filter bowl")
example_part(BowlJoint RECT 205 164 140 16 FILL 0x2C3E50 MAP 0x30A0E0 LABEL "Bowl seal" LABELAT 120 180)
example_part(Gauge RECT 430 50 80 70 FILL 0xD5D8DC MAP 0xF0A020 LABEL "Pressure gauge")
example_part(Tank RECT 30 270 330 120 FILL 0x34495E MAP 0x606060 LABEL "Reservoir")
example_part(TankCap RECT 250 240 60 30 FILL 0x1E8449 MAP 0x40C060 LABEL "Filler cap")
example_part(Motor RECT 400 260 170 130 FILL 0x566573 MAP 0xE08030 LABEL "Motor")
set(unit ReturnLine FilterHead BleedScrew FilterBowl BowlJoint Gauge Tank TankCap Motor)

# ---- close-up of the filter bowl
example_part(HeadCasting RECT 140 50 330 100 FILL 0x7F8C8D MAP 0xB0B020 LABEL "Filter head")
example_part(OutletPort RECT 470 75 100 50 FILL 0x5D6D7E MAP 0xC05080 LABEL "Outlet port")
example_part(BowlCloseUp RECT 190 150 230 170 FILL 0x95A5A6 MAP 0x909090 LABEL "Filter bowl")
example_part(BowlFlats RECT 210 320 190 45 FILL 0x616A6B MAP 0x20B0B0 LABEL "Spanner flats")
set(closeup HeadCasting OutletPort BowlCloseUp BowlFlats)

# ---- the rating plate
example_part(RatingPlate RECT 110 110 390 170 FILL 0xBDC3C7 MAP 0x909090 LABEL "Rating plate")

# ---- O-ring clips (428 × 240)
example_part(Groove RECT 54 70 320 70 FILL 0x7F8C8D MAP 0x909090 LABEL "Groove")
example_part(RingTwisted RECT 64 90 300 30 FILL 0x1B1B1B MAP 0x909090 LABEL "O-ring")
example_part(Twist RECT 196 82 36 46 FILL 0xC0392B MAP 0x909090 LABEL "twisted")
example_part(RingDry RECT 64 92 300 26 FILL 0x4D4D4D MAP 0x909090 LABEL "O-ring (dry)")
example_part(RingOiled RECT 64 92 300 26 FILL 0x1B1B1B MAP 0x909090 LABEL "O-ring")
example_part(OilFilm RECT 64 92 300 6 FILL 0xF4D03F MAP 0x909090 LABEL "")

# ---- videos
example_clip(NAME instructions SECONDS 6 TITLE "How this module works"
    STATES "0.9 6 60 110 1. Watch each step's video."
           "1.8 6 60 160 2. At a cue point the video stops, or loops, and asks a question."
           "2.7 6 60 210 3. Answer on the picture, with a button or by choosing a clip."
           "3.6 6 60 260 4. Training gives you several tries, a test counts the first."
    CAPTIONS "0.9 6 Start with Training, then take the Test.")

example_clip(NAME intro SECONDS 5 TITLE "The return filter" HEADING "Introduction" PARTS ${unit}
    STATES "2.8 5 190 78 Clogging indicator: RED"
    CAPTIONS "0.9 2.8 The return filter cleans the oil on its way back to the tank."
             "2.8 5 When its indicator shows red, the element must be changed.")

example_clip(NAME make_safe SECONDS 5 TITLE "Step 1 · Make the unit safe" HEADING "Make the unit safe"
    PARTS ${unit}
    STATES "0.9 5 520 60 40 bar"
    MOVES "3.3 4.6 600 430 440 300 LOCK-OUT TAG"
    CAPTIONS "0.9 3.6 The unit has stopped. The bowl is still under pressure."
             "3.6 5 Lock out the motor, then bleed the pressure."
    CUES "3")

example_clip(NAME pick_element SECONDS 4 TITLE "Step 2 · Pick the new element" HEADING "Pick the new element"
    PARTS RatingPlate
    STATES "0.9 4 130 150 Return filter RF-210" "0.9 4 130 185 Element: 10 µm glass fibre"
           "0.9 4 130 220 Max. 40 bar"
    CAPTIONS "0.9 1.8 Read the rating plate before you pick the element."
             "1.8 4 Which element matches the plate?"
    CUES "2.5")

example_clip(NAME locate SECONDS 8 TITLE "Step 3 · Bleed the pressure" HEADING "Bleed the pressure"
    PARTS ${unit}
    STATES "0.9 4 520 60 40 bar" "4 5.5 520 60 12 bar" "5.5 8 520 60 0 bar"
    MOVES "3.2 4 620 430 402 162 SCREWDRIVER"
    CAPTIONS "0.9 1.5 Motor locked out. Now release the trapped pressure."
             "1.5 3.6 Find the bleed screw on the filter head."
             "3.6 5.5 Bleed screw open half a turn: the oil hisses out."
             "5.5 8 Is the pressure really gone? Check before you open."
    CUES "3 loop 1.5" "6.5")

example_clip(NAME remove_bowl SECONDS 6 TITLE "Step 4 · Remove the bowl" HEADING "Remove the bowl"
    PARTS ${closeup}
    MOVES "1.2 3.8 640 420 356 326 SPANNER"
    STATES "4.4 6 440 230 Unscrew anticlockwise"
    CAPTIONS "0.9 2 Close-up of the filter bowl."
             "2 4.6 Where does the spanner go?"
             "4.6 6 Undo the bowl and lift it off with the old element."
    CUES "4")

example_clip(NAME oring_twisted SECONDS 3 SIZE 428x240 HEADING "Clip A" PARTS Groove RingTwisted Twist
    CAPTIONS "0 3 Ring pressed into the groove")
example_clip(NAME oring_dry SECONDS 3 SIZE 428x240 HEADING "Clip B" PARTS Groove RingDry
    CAPTIONS "0 3 New ring, straight from the bag")
example_clip(NAME oring_lubricated SECONDS 3 SIZE 428x240 HEADING "Clip C" PARTS Groove RingOiled OilFilm
    CAPTIONS "0 3 New ring, wetted with clean oil")

example_clip(NAME restart SECONDS 6 TITLE "Step 6 · Restart and check" HEADING "Restart and check"
    PARTS ${unit}
    STATES "1 6 520 60 40 bar" "1 6 410 345 RUNNING"
    CAPTIONS "0.9 4.1 The unit runs again. Feel the motor, then look for leaks."
             "4.1 6 Wipe the joint and watch it for a minute."
    CUES "4 loop 1")

example_clip(NAME wrapup SECONDS 4 TITLE "Job done" HEADING "Job done" PARTS ${unit}
    STATES "0.9 4 190 78 Clogging indicator: GREEN"
    CAPTIONS "0.9 2.5 New element in, bowl tight, no leaks."
             "2.5 4 Reset the indicator and log the change.")

# ---- pictures and colour maps of the bundle
example_picture(NAME element_10um.png FILL 0xF5F5DC PATTERN 4 LINES "10 µm" "RF-210")
example_picture(NAME element_25um.png FILL 0xF5F5DC PATTERN 8 LINES "25 µm" "RF-225")
example_picture(NAME element_mesh.png FILL 0xB7950B PATTERN 2 LINES "Mesh 125 µm" "SR-125")

example_image(NAME locate_map_screw.png KIND map PARTS BleedScrew FilterHead TankCap)
example_image(NAME locate_map_gauge.png KIND map PARTS Gauge ReturnLine Motor)
example_image(NAME locate_callouts.png KIND callouts PARTS BleedScrew FilterHead TankCap Gauge ReturnLine Motor)
example_image(NAME bleed_highlight.png KIND highlight PARTS BleedScrew)
example_image(NAME gauge_highlight.png KIND highlight PARTS Gauge)
example_image(NAME bleed_hover.png KIND hover PARTS BleedScrew)
example_image(NAME gauge_hover.png KIND hover PARTS Gauge)

example_image(NAME bowl_map.png KIND map PARTS HeadCasting OutletPort BowlFlats)
example_image(NAME bowl_callouts.png KIND callouts PARTS HeadCasting OutletPort BowlFlats)
example_image(NAME flats_highlight.png KIND highlight PARTS BowlFlats)

example_image(NAME restart_map.png KIND map PARTS Motor TankCap Gauge BowlJoint)
example_image(NAME restart_callouts.png KIND callouts PARTS Motor BowlJoint TankCap Gauge)
example_image(NAME joint_highlight.png KIND highlight PARTS BowlJoint)
