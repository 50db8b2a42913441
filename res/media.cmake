# Sound cues built into the program, and files copied beside the executable.
list(APPEND QV_SOUND_RESOURCES
  sounds/snotify.wav
  sounds/snext.wav
)
list(APPEND QV_RUNTIME_FILES
  video/Quorvalent.avi
  help/QRVEE.html
  help/QRVER.html
)
