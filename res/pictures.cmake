# Skin pictures, tray icons and relaxation pictures (paths relative to res/).
# Painted by tools/artwork/generate.sh; icons/quorvalent.svg is for desktop
# integration and is not built in.
list(APPEND QV_PICTURE_RESOURCES
  skin/background.jpg
  skin/ru/options_base.jpg
  skin/ru/options_hover.jpg
  skin/ru/options_pressed.jpg
  skin/ru/help_base.jpg
  skin/ru/help_hover.jpg
  skin/ru/help_pressed.jpg
  skin/ru/start_word_base.jpg
  skin/ru/start_word_hover.jpg
  skin/ru/start_word_pressed.jpg
  skin/ru/start_arrow_base.jpg
  skin/ru/start_arrow_hover.jpg
  skin/ru/start_arrow_pressed.jpg
  skin/ru/close_base.jpg
  skin/ru/close_hover.jpg
  skin/ru/title.jpg
  skin/en/options_base.jpg
  skin/en/options_hover.jpg
  skin/en/options_pressed.jpg
  skin/en/help_base.jpg
  skin/en/help_hover.jpg
  skin/en/help_pressed.jpg
  skin/en/start_word_base.jpg
  skin/en/start_word_hover.jpg
  skin/en/start_word_pressed.jpg
  skin/en/start_arrow_base.jpg
  skin/en/start_arrow_hover.jpg
  skin/en/start_arrow_pressed.jpg
  skin/en/close_base.jpg
  skin/en/close_hover.jpg
  skin/en/title.jpg
  icons/tray_normal.png
  icons/tray_alternate.png
  icons/quorvalent-48.png
  icons/quorvalent-128.png
  icons/quorvalent-256.png
  pictures/frame_picture.jpg
  pictures/window_picture.jpg
)
