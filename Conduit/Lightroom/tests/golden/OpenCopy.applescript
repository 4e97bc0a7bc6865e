tell application "Adobe Photoshop CS5"
activate
do javascript "open(File('file://~/Pictures/Bob%27s%20%22best%22%20%5C%20100%25%20caf%C3%A9.tif'));"
end tell
