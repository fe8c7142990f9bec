.pragma library

// What the variable and list dialogs refuse in names and default values.
var refused = " \t\\/:*?\"<>#|&%@!$+(){}[];'~`="

// The six themes of the dialogs, by index. // colour data
var themeColours = ["#027AFF", "#8A38F5", "#FFC300", "#3662EC", "#FA5151", "#149C5A"]

// The page data flag "1" as a bool.
function flag(value) { return String(value) === "1" }
