# The default skin's pictures (see cmake/Skins.cmake): slate and blue, as the screens are designed.
skin_picture(logo.png 168x168
    "geq=r='if(lte(hypot(X-W/2,Y-H/2),W/2-8)*gte(X,0.40*W)*lte(X,0.72*W)*lte(abs(Y-H/2),(0.72*W-X)*0.62),255,47)':g='if(lte(hypot(X-W/2,Y-H/2),W/2-8)*gte(X,0.40*W)*lte(X,0.72*W)*lte(abs(Y-H/2),(0.72*W-X)*0.62),255,111)':b='if(lte(hypot(X-W/2,Y-H/2),W/2-8)*gte(X,0.40*W)*lte(X,0.72*W)*lte(abs(Y-H/2),(0.72*W-X)*0.62),255,222)':a='255*lte(hypot(X-W/2,Y-H/2),W/2-1)'")
skin_text(title "cueplay" "fontcolor=0xf4f6f9:fontsize=118:x=(w-text_w)/2:y=(h-text_h)/2")
skin_picture(text-logo.png 840x160 "${title}")
skin_picture(background.png 854x520
    "geq=r='31+14*Y/H':g='42+16*Y/H':b='55+21*Y/H':a=255")
skin_rounded(button 10 58 123 230 42 98 200)
skin_picture(button.png 96x48 "${button}")
skin_rounded(panel 14 255 255 255 247 249 251)
skin_picture(panel.png 96x96 "${panel}")
skin_picture(side-panel.png 16x16 "geq=r=255:g=255:b=255:a=255,drawbox=x=0:y=0:w=2:h=ih:color=0xd5dce5:t=fill")
