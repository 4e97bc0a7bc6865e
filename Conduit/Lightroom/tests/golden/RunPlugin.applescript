tell application "Adobe Photoshop CS3"
activate
with timeout of 14400 seconds
do javascript "if (app.documents.length > 0) {
var appID = stringIDToTypeID('com.zarvelsoftware.kalvane3');
var desc = new ActionDescriptor();
var result = executeAction(appID, desc, DialogModes.ALL);
}"
end timeout
end tell
