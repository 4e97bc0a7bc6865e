tell application "Adobe Photoshop CS5"
activate
do javascript "var idOpn = charIDToTypeID( 'Opn ' );
var desc1 = new ActionDescriptor();
var idnull = charIDToTypeID( 'null' );
desc1.putPath( idnull, new File('file://~/Pictures/Bob%27s%20%22best%22%20%5C%20100%25%20caf%C3%A9.tif'));
var idAs = charIDToTypeID( 'As Ê' );
var desc2 = new ActionDescriptor();
var idmaximizeCompatibility = stringIDToTypeID( 'maximizeCompatibility' );
desc2.putBoolean( idmaximizeCompatibility, false );
var idPhtthree = charIDToTypeID( 'Pht3' );
desc1.putObject( idAs, idPhtthree, desc2 );
var idsmartObject = stringIDToTypeID( 'smartObject' );
desc1.putBoolean( idsmartObject, true );
executeAction( idOpn, desc1, DialogModes.NO );"
end tell
