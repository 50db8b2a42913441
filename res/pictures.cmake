# Skin pictures, tray icons and relaxation pictures (paths relative to res/).
list(APPEND QV_PICTURE_RESOURCES
)
