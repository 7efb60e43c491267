# What the Pump Seal Replacement module's videos and pictures show. Coordinates are the lesson's
# XML coordinates (the 854 × 480 band, origin top-left): every video is 854 × 480, so a part drawn
# at a place in a video is painted at the same place in the colour maps and overlays. Everything the
# learner acts on stays left of x = 606, in the content area; the parts to fit start at the top of the picture. Included by cmake/ExampleModule.cmake.
#
# Steps are grouped below in lesson order; a new step's parts and pictures go in a group of its own.

# The steps show their video cropped to the content area: titles, banners and captions are centred
# on it, so none is cut off.
set(EXAMPLE_TEXT_WIDTH 606)

# ---- the pump set, side view (steps: intro, make safe, take off, wrap-up)
example_part(Baseplate RECT 20 392 570 24 FILL 0x4D5656 MAP 0x303030 LABEL "")
example_part(Motor RECT 30 190 165 150 FILL 0x566573 MAP 0xE08030 LABEL "Motor")
example_part(CouplingGuard RECT 195 232 75 66 FILL 0xB7950B MAP 0xF0C020 LABEL "Coupling guard" LABELAT 136 302)
example_part(BearingHousing RECT 270 215 100 100 FILL 0x7F8C8D MAP 0x4080E0 LABEL "Bearing housing" LABELAT 272 324)
example_part(SealGland RECT 370 205 36 120 FILL 0xA04040 MAP 0xE04040 LABEL "Seal gland" LABELAT 330 180)
example_part(Casing RECT 406 150 170 230 FILL 0x34495E MAP 0x606060 LABEL "Pump casing")
example_part(Discharge RECT 460 60 60 90 FILL 0x5D6D7E MAP 0x8040C0 LABEL "Discharge" LABELAT 440 40)
example_part(Gauge RECT 536 70 56 50 FILL 0xD5D8DC MAP 0xF0A020 LABEL "")
set(pumpset Baseplate Motor CouplingGuard BearingHousing SealGland Casing Discharge Gauge)

# ---- the seal chamber, opened (steps: fit the seal, shim the seat)
example_part(Shaft RECT 40 222 560 36 FILL 0x95A5A6 MAP 0x707070 LABEL "Shaft" LABELAT 50 264)
example_part(GlandPlate RECT 436 110 44 260 FILL 0x7F8C8D MAP 0x808080 LABEL "Gland plate" LABELAT 356 376)
# Where each new part goes: the drop regions of the fitting step, and what its first picture outlines.
example_part(SpringPlace RECT 190 190 100 100 FILL 0x2C3E50 MAP 0x40C060 LABEL "spring")
example_part(FacePlace RECT 300 190 60 100 FILL 0x2C3E50 MAP 0x4080E0 LABEL "face")
example_part(SeatPlace RECT 370 190 60 100 FILL 0x2C3E50 MAP 0xE04040 LABEL "seat")
example_part(NutTopPlace RECT 490 112 64 46 FILL 0x2C3E50 MAP 0xF0A020 LABEL "nut")
example_part(NutBottomPlace RECT 490 322 64 46 FILL 0x2C3E50 MAP 0xF0A020 LABEL "nut")
set(chamber Shaft GlandPlate)
set(places SpringPlace FacePlace SeatPlace NutTopPlace NutBottomPlace)
# The shim tray behind the seat: the collection zone of the shimming step.
example_part(ShimTray RECT 120 150 390 170 FILL 0x2C3E50 MAP 0x30A0E0 LABEL "shim tray: 2.0 mm to fill")

# ---- the new seal on the shaft, unnamed (step: name the seal parts)
example_part(SealSpring RECT 190 190 100 100 FILL 0x7F8C8D MAP 0x303030 LABEL "")
example_part(SealFace RECT 300 190 60 100 FILL 0xAAB7B8 MAP 0x303030 LABEL "")
example_part(SealSeat RECT 370 190 60 100 FILL 0x5D6D7E MAP 0x303030 LABEL "")
set(seal SealSpring SealFace SealSeat)
# The places of the three name labels (90 x 34 each, top-left at the slot's corner), painted in the
# swap map from the label's top to 56 units below it: the place of a label is read 40 units below
# its middle, and there the map gives the same colour as under the label itself.
example_part(SpringSlot RECT 195 140 90 90 FILL 0x000000 MAP 0xE0A040 LABEL "")
example_part(FaceSlot RECT 285 300 90 90 FILL 0x000000 MAP 0x40A0E0 LABEL "")
example_part(SeatSlot RECT 355 140 90 90 FILL 0x000000 MAP 0xC060C0 LABEL "")

# ---- the flush line (step: set the flush)
example_part(FlushLine RECT 60 220 480 14 FILL 0x5D6D7E MAP 0x303030 LABEL "")
example_part(FlushValve RECT 250 190 70 70 FILL 0x1E8449 MAP 0x40C060 LABEL "Flush valve" LABELAT 240 266)

# ---- the seal pot (step: fill the seal chamber)
example_part(SealPot RECT 60 110 160 230 FILL 0x5D6D7E MAP 0x303030 LABEL "Seal pot")
example_part(FillButton RECT 90 250 100 60 FILL 0x1E8449 MAP 0x40C060 LABEL "Fill" LABELAT 124 268)

# ---- videos
example_clip(NAME instructions SECONDS 5 TITLE "How this module works"
    STATES "0.9 5 60 110 1. Watch each step's video."
           "1.6 5 60 160 2. When it stops, act on the picture:"
           "2.3 5 60 200    choose answers, drag parts, slide, press and hold."
           "3.0 5 60 250 3. Training gives you several tries, a test counts the first."
    CAPTIONS "0.9 5 Start with Training, then take the Test.")

example_clip(NAME pump_intro SECONDS 3 TITLE "The leaking seal" HEADING "Introduction" PARTS ${pumpset}
    STATES "1 3 330 150 drip, drip"
    CAPTIONS "0.9 3 The seal leaks: it has to be replaced.")

example_clip(NAME pump_make_safe SECONDS 3 TITLE "Step 1 · Make the pump safe" HEADING "Make the pump safe"
    PARTS ${pumpset}
    CAPTIONS "0.9 3 The pump is stopped. What must happen before it is opened?"
    CUES "2")

example_clip(NAME pump_take_off SECONDS 3 TITLE "Step 2 · Reach the seal" HEADING "Reach the seal"
    PARTS ${pumpset}
    CAPTIONS "0.9 3 Which parts have to come off to reach the seal?"
    CUES "2")

example_clip(NAME pump_fit_seal SECONDS 3 TITLE "Step 3 · Fit the new seal" HEADING "Fit the new seal"
    PARTS ${chamber}
    CAPTIONS "0.9 3 The old seal is out. Fit the new parts."
    CUES "1.5")

example_clip(NAME pump_shims SECONDS 3 TITLE "Step 4 · Shim the seat" HEADING "Shim the seat"
    PARTS ${chamber} ShimTray
    STATES "0.9 3 140 110 Seat sits 2.0 mm short"
    CAPTIONS "0.9 3 The new seat sits 2.0 mm short of its face."
    CUES "1.5")

example_clip(NAME pump_name_parts SECONDS 3 TITLE "Step 5 · Name the seal parts" HEADING "Name the seal parts"
    PARTS ${chamber} ${seal}
    CAPTIONS "0.9 3 Put each name on its part: tap two names to swap them."
    CUES "1.5")

example_clip(NAME pump_tools SECONDS 3 TITLE "Step 6 · Choose the tools" HEADING "Choose the tools"
    PARTS ${chamber} ${seal}
    CAPTIONS "0.9 3 Tap a tool to read the job of its place, then swap in the tool for that job."
    CUES "1.5")

example_clip(NAME pump_order SECONDS 3 TITLE "Step 7 · The whole job in order" HEADING "The job in order"
    PARTS ${pumpset}
    CAPTIONS "0.9 3 From the stopped pump to the turning shaft: what comes first?"
    CUES "1.5")

example_clip(NAME pump_flush SECONDS 3 TITLE "Step 8 · Set the flush" HEADING "Set the flush"
    PARTS FlushLine FlushValve
    STATES "0.9 3 40 360 shut" "0.9 3 492 360 open"
    CAPTIONS "0.9 3 The seal needs a steady flush of clean water."
    CUES "1.5")

example_clip(NAME pump_prime SECONDS 3 TITLE "Step 9 · Fill the seal chamber" HEADING "Fill the seal chamber"
    PARTS SealPot FillButton
    CAPTIONS "0.9 3 Hold Fill until the pressure is in the green band."
    CUES "1.5")

example_clip(NAME pump_wrapup SECONDS 3 TITLE "Job done" HEADING "Job done" PARTS ${pumpset}
    STATES "1 3 330 150 no leak"
    CAPTIONS "0.9 3 New seal in, flush set, chamber full: no leak.")

# ---- pictures and colour maps of the bundle

# Step 2: the regions, their selection, answer and hover overlays.
example_image(NAME take_off_map.png KIND map PARTS Motor CouplingGuard BearingHousing SealGland Casing)
example_image(NAME take_off_callouts.png KIND callouts PARTS Motor CouplingGuard BearingHousing SealGland Casing)
foreach(part Motor CouplingGuard BearingHousing SealGland Casing)
    string(TOLOWER ${part} lower)
    example_image(NAME select_${lower}.png KIND select PARTS ${part})
    example_image(NAME hover_${lower}.png KIND hover PARTS ${part})
endforeach()
example_image(NAME answer_couplingguard.png KIND highlight PARTS CouplingGuard)
example_image(NAME answer_sealgland.png KIND highlight PARTS SealGland)
example_image(NAME stays_motor.png KIND stays PARTS Motor)
example_image(NAME stays_bearinghousing.png KIND stays PARTS BearingHousing)
example_image(NAME stays_casing.png KIND stays PARTS Casing)

# Step 3: where the parts go, and the parts.
example_image(NAME fit_seal_map.png KIND map PARTS ${places})
example_image(NAME fit_seal_places.png KIND places PARTS ${places})
example_tile(NAME item_spring.png SIZE 70x40 FILL 0x1E8449 LINES "Spring")
example_tile(NAME item_face.png SIZE 70x40 FILL 0x2471A3 LINES "Face")
example_tile(NAME item_seat.png SIZE 70x40 FILL 0xB03A2E LINES "Seat")
example_tile(NAME item_nut.png SIZE 70x40 FILL 0xB9770E LINES "Nut")

# Step 4: the tray and the shims.
example_image(NAME shims_map.png KIND map PARTS ShimTray)
example_tile(NAME item_shim.png SIZE 54x54 FILL 0x7D8A96 LINES "0.5" "mm")

# Step 5: the three names, their places, and a note on each part while its name is picked.
example_image(NAME name_parts_map.png KIND map PARTS SpringSlot FaceSlot SeatSlot)
example_tile(NAME label_spring.png SIZE 90x34 FILL 0x1F2A37 LINES "Spring")
example_tile(NAME label_face.png SIZE 90x34 FILL 0x1F2A37 LINES "Face")
example_tile(NAME label_seat.png SIZE 90x34 FILL 0x1F2A37 LINES "Seat")
example_note(NAME note_spring.png AT 20 56 LINES "Spring: keeps the turning face" "pressed against the seat.")
example_note(NAME note_face.png AT 20 56 LINES "Face: turns with the shaft and" "runs on the seat.")
example_note(NAME note_seat.png AT 20 56 LINES "Seat: stands still in the" "gland plate.")

# Step 6: the tools, one for each numbered job.
example_picture(NAME tool_spanner.png FILL 0xB9770E LINES "Ring spanner" "17 mm")
example_picture(NAME tool_puller.png FILL 0x7D3C98 PATTERN 4 LINES "Seat puller")
example_picture(NAME tool_gauge.png FILL 0x2471A3 LINES "Dial gauge")
example_picture(NAME tool_sleeve.png FILL 0x1E8449 LINES "Fitting sleeve")

# Step 7: the job's seven steps, one tile each, alike but for their words.
example_tile(NAME order_isolate.png SIZE 116x116 FILL 0x34495E LINES "Lock out," "close the" "valves")
example_tile(NAME order_drain.png SIZE 116x116 FILL 0x34495E LINES "Drain the" "casing")
example_tile(NAME order_guard.png SIZE 116x116 FILL 0x34495E LINES "Coupling" "guard off")
example_tile(NAME order_gland.png SIZE 116x116 FILL 0x34495E LINES "Gland plate" "off")
example_tile(NAME order_old_seal.png SIZE 116x116 FILL 0x34495E LINES "Old seal" "out")
example_tile(NAME order_new_seal.png SIZE 116x116 FILL 0x34495E LINES "New seal" "and shims in")
example_tile(NAME order_refit.png SIZE 116x116 FILL 0x34495E LINES "Refit, turn" "by hand")

# Step 8: the flush flow meter, closed (0) to fully open (8), the right flow marked green.
example_meter(NAME flush COUNT 9 RECT 120 90 360 44 BAND 5 7 LABEL "Flush flow")

# Step 9: the fill button and the chamber pressure, empty (0) to over-full (7).
example_image(NAME prime_map.png KIND map PARTS FillButton)
example_meter(NAME prime COUNT 8 RECT 400 120 64 260 BAND 4 6 VERTICAL LABEL "Chamber pressure")
