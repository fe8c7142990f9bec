<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brumelle</name>
    <!-- Rows, options and attributes of the physics apparatus. -->
    <message>
        <source>IDS_CHEMICALOBJ_LIQUID_COLOR</source>
        <translation>Liquid color</translation>
    </message>
    <message>
        <source>IDS_CHEMICALOBJ_SHOW_LIQUID</source>
        <translation>Show liquid</translation>
    </message>
    <message>
        <source>IDS_LABEL_TEXT_COLOR</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_CURRENT_METER_GRADE1</source>
        <translation>0 to 0.6 A</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_CURRENT_METER_GRADE2</source>
        <translation>0 to 3 A</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_METER_GRADE</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_METER_VALUE</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_VOLT_METER_GRADE1</source>
        <translation>0 to 3 V</translation>
    </message>
    <message>
        <source>IDS_PHYSICAL_VOLT_METER_GRADE2</source>
        <translation>0 to 15 V</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BELLRING</source>
        <translation>Ringing</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BRACKET_HEIGHT</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BRACKET_NEGA45</source>
        <translation>Turned 45° counterclockwise</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BRACKET_POSI45</source>
        <translation>Turned 45° clockwise</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BRACKET_POSITIVE</source>
        <translation>Upright</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BRACKET_SIDE</source>
        <translation>Side view</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_CHARGE_SIZE</source>
        <translation>Charge size</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DENSITY</source>
        <translation>Coil density</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DEPTH</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTION</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONDOWN</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONINWARD</source>
        <translation>Into the page</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONOUTWARD</source>
        <translation>Out of the page</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONTLEFT</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONTRIGHT</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_DIRECTIONTUP</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_ELECTRON_NEGATIVE</source>
        <translation>Electron</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_ELECTRON_POSITIVE</source>
        <translation>Positron</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_ELECTRON_SHOWDIRECTION</source>
        <translation>Show direction</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_FORCECOLOR</source>
        <translation>Force color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_FORCECOUNT</source>
        <translation>Number of forces</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_GROOVE_DEEP</source>
        <translation>Groove depth</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_HOOKCOUNT</source>
        <translation>Hooks</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_INDENTATION_DEEP</source>
        <translation>Notch depth</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_INDENTATION_WIDTH</source>
        <translation>Notch width</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_IRON_LENGTH</source>
        <translation>Window length</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_IRON_THICKNESS</source>
        <translation>Iron core thickness</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_IRON_WIDTH</source>
        <translation>Window width</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_KNOB_EXT_COLOR</source>
        <translation>Outer disc color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_KNOB_INT_COLOR</source>
        <translation>Inner disc color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_LEADCOUNT</source>
        <translation>Leads</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_LEFT_HEIGHT</source>
        <translation>Left level</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_LEFT_WIRE_LENGTH</source>
        <translation>Left lead length</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_LEN_THICKNESS</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_MAGNET_THICKNESS</source>
        <translation>Arm thickness</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_MARK_LENGTH</source>
        <translation>Marker length</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_MARK_POS</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_NORTHPOLE_COLOR</source>
        <translation>North pole color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_POS</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_PULLYBOT_SIZE</source>
        <translation>Lower wheel size</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_PULLYMID_SIZE</source>
        <translation>Middle wheel size</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_PULLYUP_SIZE</source>
        <translation>Upper wheel size</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_PULLY_SIZE</source>
        <translation>Wheel size</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_RIGHT_HEIGHT</source>
        <translation>Right level</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_RIGHT_WIRE_LENGTH</source>
        <translation>Right lead length</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SCALE_COLOR</source>
        <translation>Scale color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SHOWBRACKET</source>
        <translation>Show stand</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SKATEBOARD_HEIGHT</source>
        <translation>Ramp height</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SLIDER_POS</source>
        <translation>Slider position</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SOUTHPOLE_COLOR</source>
        <translation>South pole color</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SWITCHCONNECTDOWN</source>
        <translation>Closed down</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SWITCHCONNECTUP</source>
        <translation>Closed up</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SWITCHDISCONNECT</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SWITCHONOFF</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_SWITCHSTATE</source>
        <translation>Switch state</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_TEXT_CONTENT</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_UPIPE_HEIGHT</source>
        <translation>Tube height</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_VERNIER_POS</source>
        <translation>Jaw opening</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_WIDTH</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE_DASH</source>
        <translation>Dash</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE_DASHDOT</source>
        <translation>Dash dot</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE_DASHDOTDOT</source>
        <translation>Dash dot dot</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE_DOT</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE_SOLID</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_ARROW_COLOR</source>
        <translation>Arrow color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BRACKET_LOCATION</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BRACKET_POSITIVE</source>
        <translation>Upright</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BRACKET_SIDE</source>
        <translation>Side view</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BRACKET_TURN_45_DEGREES_CLOCKWISE</source>
        <translation>Turned 45° clockwise</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BRACKET_TURN_45_DEGREES_COUNTERCLOCKWISE</source>
        <translation>Turned 45° counterclockwise</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CLOSE</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CLOSEDOWN</source>
        <translation>Closed down</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CLOSEUP</source>
        <translation>Closed up</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CURRENT_DIRECTION</source>
        <translation>Current direction</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CYLINDER_FILLED_WITH_COLOR</source>
        <translation>Liquid color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_CYLINDER_WALL_COLOR</source>
        <translation>Wall color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_DIRECTION</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_DISCONNECT</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_DOWN</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_ELECTRIC_BELL</source>
        <translation>Ringing</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_FILLED_WITH_LIQUID</source>
        <translation>Filled with liquid</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_HOOK</source>
        <translation>Hook</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_HOOKS_AT_BOTH_ENDS</source>
        <translation>Hooks at both ends</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_HOOK_WEIGHT_COLOR</source>
        <translation>Weight color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_HOOK_WITH_ONE_END</source>
        <translation>Hook at one end</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_HOOK_WITH_TWO_ENDS</source>
        <translation>Hooks at both ends</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_INWARD</source>
        <translation>Into the page</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_KNOB_COLOR</source>
        <translation>Pointer color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_LEFT</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_LIGHTCOLOR</source>
        <translation>Light color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_LIQUID_COLOR</source>
        <translation>Liquid color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_MAGNETICFIELDDIRECTION</source>
        <translation>Field direction</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_NEGATRON</source>
        <translation>Electron</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_NO_HOOK</source>
        <translation>No hook</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_N_COLOR</source>
        <translation>North pole color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_OPEN</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_OUTWARD</source>
        <translation>Out of the page</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_POSITRON_ELECTRON</source>
        <translation>Positron or electron</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_POSITRON_POSITRON</source>
        <translation>Positron</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_PULLEY_COLOR</source>
        <translation>Pulley color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_RIGHT</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SCALE_LINE_COLOR</source>
        <translation>Scale line color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SHOW_DIRECTION</source>
        <translation>Show direction</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SMALLNEEDLE_WITH_BRACKET</source>
        <translation>With stand</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SWITCH_COLOR_1</source>
        <translation>Outer disc color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SWITCH_COLOR_2</source>
        <translation>Inner disc color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SWITCH_STACE</source>
        <translation>Switch state</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_S_COLOR</source>
        <translation>South pole color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_Switch_is_closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_TEXT_COLOR</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_UP</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_WIRE_COLOR</source>
        <translation>Wire color</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_WRITING</source>
        <translation>Text</translation>
    </message>
    <!-- Undo step names and texts the code reads without a default of its own. -->
    <message>
        <source>IDS_ADD_SLICES</source>
        <translation>Add slices</translation>
    </message>
    <message>
        <source>IDS_ADJUST_LAYER_TIP3</source>
        <translation>This tool cannot be used while several layers are selected.</translation>
    </message>
    <message>
        <source>IDS_ADJUST_SLICES</source>
        <translation>Adjust slices</translation>
    </message>
    <message>
        <source>IDS_AIGC_AESTHETIC_STAR</source>
        <translation>Aesthetic star</translation>
    </message>
    <message>
        <source>IDS_AIGC_ART_PLAYER</source>
        <translation>Art player</translation>
    </message>
    <message>
        <source>IDS_AIGC_CANVAS_CHANGE_UPDATE</source>
        <translation>On change</translation>
    </message>
    <message>
        <source>IDS_AIGC_CREATIVE_CHAMPION</source>
        <translation>Creative champion</translation>
    </message>
    <message>
        <source>IDS_AIGC_CREATIVE_MASTER</source>
        <translation>Creative master</translation>
    </message>
    <message>
        <source>IDS_AIGC_DOODLER</source>
        <translation>Doodler</translation>
    </message>
    <message>
        <source>IDS_BTN_CUT_SLICE_TOOL</source>
        <translation> slices</translation>
    </message>
    <message>
        <source>IDS_ANNIMATED_MAKER_CONVERT_TIPS</source>
        <translation>Make this object an animated image? Its picture becomes the first costume.</translation>
    </message>
    <message>
        <source>IDS_BUTTON_IMAGEEDIT_WARNING</source>
        <translation>Please select a picture first.</translation>
    </message>
    <message>
        <source>IDS_CANCEL_ALL</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>IDS_CANVAS_CUTTING</source>
        <translation>Canvas cutting</translation>
    </message>
    <message>
        <source>IDS_CLEAR_ALL_SLICES</source>
        <translation>Clear all slices</translation>
    </message>
    <message>
        <source>IDS_COLORSPACE_DIALOG_TIP17</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>IDS_COMMAND_MOVE</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>IDS_COMMAND_MOVEGUIDE</source>
        <translation>Move guide</translation>
    </message>
    <message>
        <source>IDS_COMMAND_PAINTER</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>IDS_COMMAND_PROPERTY</source>
        <translation>Change properties</translation>
    </message>
    <message>
        <source>IDS_COMMAND_REMOVEGUIDE</source>
        <translation>Remove guide</translation>
    </message>
    <message>
        <source>IDS_COMMAND_RESIZE</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>IDS_COMMAND_ROTATE</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>IDS_DEVIDE_SLICE_INPUT_NUMBER_INVALID</source>
        <translation>Please enter a whole number in every field.</translation>
    </message>
    <message>
        <source>IDS_CUTOUT_MSG_FUNCTION_DISABLE</source>
        <translation>This function needs the video package, which is not installed.</translation>
    </message>
    <message>
        <source>IDS_EXPORT_GIF_FAILED</source>
        <translation>The GIF could not be written.</translation>
    </message>
    <message>
        <source>IDS_EXPORT_GIF_SUCCESS</source>
        <translation>The GIF was exported.</translation>
    </message>
    <message>
        <source>IDS_FILE_TEXT</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>IDS_FLASH_PAINT_GROUP_INSERT_UNDO_REDO</source>
        <translation>Insert AI pictures</translation>
    </message>
    <message>
        <source>IDS_HOME_SELECT_MANY_FILES</source>
        <translation>At most 20 files can be opened at once.</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ADJUST_ATTRIBUTE</source>
        <translation>Adjust picture</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ADJUST_CANVAS_SIZE</source>
        <translation>Canvas size</translation>
    </message>
    <message>
        <source>IDS_IMAGE_ADJUST_IMAGE_SIZE</source>
        <translation>Image size</translation>
    </message>
    <message>
        <source>IDS_IMAGE_CUT_CANVAS</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>IDS_IMAGE_EFFECT</source>
        <translation>Picture effect</translation>
    </message>
    <message>
        <source>IDS_ITEM_ADD</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>IDS_ITEM_CONVERT_TO_PATH</source>
        <translation>Convert to path</translation>
    </message>
    <message>
        <source>IDS_ITEM_DELETE</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>IDS_ITEM_MOVE</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>IDS_ITEM_MOVEBOTTOM</source>
        <translation>Send to back</translation>
    </message>
    <message>
        <source>IDS_ITEM_MOVEDOWN</source>
        <translation>Send backward</translation>
    </message>
    <message>
        <source>IDS_ITEM_MOVETOP</source>
        <translation>Bring to front</translation>
    </message>
    <message>
        <source>IDS_ITEM_MOVEUP</source>
        <translation>Bring forward</translation>
    </message>
    <message>
        <source>IDS_ITEM_PASTE</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>IDS_LABEL_ADD_CHANNEL</source>
        <translation>Add channel</translation>
    </message>
    <message>
        <source>IDS_LABEL_ADD_MASK</source>
        <translation>Add mask</translation>
    </message>
    <message>
        <source>IDS_LABEL_APPLY_MASK</source>
        <translation>Apply mask</translation>
    </message>
    <message>
        <source>IDS_LABEL_AUTO_SLICE</source>
        <translation> automatic slices</translation>
    </message>
    <message>
        <source>IDS_LABEL_CREATE_SELECTION</source>
        <translation>Load selection</translation>
    </message>
    <message>
        <source>IDS_LABEL_DELETE_CHANNEL</source>
        <translation>Delete channel</translation>
    </message>
    <message>
        <source>IDS_LABEL_DELETE_SLICE</source>
        <translation>Delete slice</translation>
    </message>
    <message>
        <source>IDS_LABEL_DIVEDE_SLICE</source>
        <translation>Divide slice</translation>
    </message>
    <message>
        <source>IDS_LABEL_EDIT_SLICE_OPTION</source>
        <translation>Edit Slice Options</translation>
    </message>
    <message>
        <source>IDS_LABEL_EXPORT_SLICE</source>
        <translation>Export Slice</translation>
    </message>
    <message>
        <source>IDS_LABEL_MERGE_SPOT_COLOR_CHANNEL</source>
        <translation>Merge spot color channel</translation>
    </message>
    <message>
        <source>IDS_LABEL_MOVE_MASK</source>
        <translation>Move mask</translation>
    </message>
    <message>
        <source>IDS_LABEL_PROMOTION_TO_USER_SLICE</source>
        <translation>Promote to user slice</translation>
    </message>
    <message>
        <source>IDS_LABEL_SELECTION_TO_CHANNEL</source>
        <translation>Save selection as channel</translation>
    </message>
    <message>
        <source>IDS_LABEL_SLICE_BASE_REFERENCE_LINE</source>
        <translation>Slicing based on reference lines</translation>
    </message>
    <message>
        <source>IDS_LABEL_SLICE_BASE_REFER_LINE_WARMING</source>
        <translation>Slicing along the guides replaces all user slices. Continue?</translation>
    </message>
    <message>
        <source>IDS_LAYERLIST_NEW_GROUP</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_EXPORT</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_IMPORT</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>IDS_MENU_CLEAR_RECORD</source>
        <translation>Clear records</translation>
    </message>
    <message>
        <source>IDS_MENU_CLEAR_TIP</source>
        <translation>Clear the list of recently opened files?</translation>
    </message>
    <message>
        <source>IDS_MENU_NO_RECORD</source>
        <translation>No records</translation>
    </message>
    <message>
        <source>IDS_MENU_PLUGIN_OUTPUT</source>
        <translation>Export with plug-ins</translation>
    </message>
    <message>
        <source>IDS_MENU_RECENTLY_OPEN</source>
        <translation>Recently opened</translation>
    </message>
    <message>
        <source>IDS_MOVE_SLICES</source>
        <translation>Move slices</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_CUTOUT_ERR</source>
        <translation>The cut-out did not succeed; the picture was left as it was.</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_CUTTIME_ERR</source>
        <translation>The network cannot be reached. Check the connection and try again.</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_DIR_NOEXIST</source>
        <translation> (the folder does not exist)</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_ERRORREAD</source>
        <translation>Cannot read this file:</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_FAILOPEN</source>
        <translation>Cannot open this file:</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_SPLITSKY_ERR</source>
        <translation>The sky mask could not be applied to the picture.</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_SPLIT_SKY_ERR</source>
        <translation>The sky could not be found in the picture; try again later.</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_SUPER_POINTS_ERR</source>
        <translation>The super resolution did not succeed; no picture was opened.</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_WARN_TITLE</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>IDS_MSGINFO_SELECTOBJECT_WARNING</source>
        <translation>Please select an object first.</translation>
    </message>
    <message>
        <source>IDS_MSGINFO_VECTOR_OBJECT_NOT_SUPPORT_WARNING</source>
        <translation>This tool cannot be used on a vector object.</translation>
    </message>
    <message>
        <source>IDS_OBJECT_PHOTO_ADJUST_REPLACE_IMAGE</source>
        <translation>Replace picture</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_CLEARGUIDE</source>
        <translation>Clear guides</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_NEWGUIDE</source>
        <translation>New guide</translation>
    </message>
    <message>
        <source>IDS_OUT_MAIN_BODY</source>
        <translation>Cut out the subject</translation>
    </message>
    <message>
        <source>IDS_PAGE_BACKGROUND</source>
        <translation>Page background</translation>
    </message>
    <message>
        <source>IDS_PAINT_FLASH_SELECT</source>
        <translation>Select the region to modify first.</translation>
    </message>
    <message>
        <source>IDS_QUESTION_APPLY_MASK</source>
        <translation>The mask of the dragged layer is applied to it first. Continue?</translation>
    </message>
    <message>
        <source>IDS_QUESTION_REPLACE_MASK_PIXEL</source>
        <translation>The target layer already has a pixel mask. Replace it?</translation>
    </message>
    <message>
        <source>IDS_QUESTION_REPLACE_MASK_VECTOR</source>
        <translation>The target layer already has a vector mask. Replace it?</translation>
    </message>
    <message>
        <source>IDS_SELECT_INVERSE</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>IDS_SHORTCUTS_COPY</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>IDS_SPOT_COLOR</source>
        <translation>Spot color</translation>
    </message>
    <message>
        <source>IDS_SVG_EDIT_PATH</source>
        <translation>Edit path</translation>
    </message>
    <message>
        <source>IDS_TEXT_SMALLER_SIZE</source>
        <translation>The picture is too small for the cut-out: it must be larger than 32 × 32 pixels.</translation>
    </message>
    <message>
        <source>IDS_TEXT_TO_SHAPE</source>
        <translation>Text to shape</translation>
    </message>
    <message>
        <source>IDS_TOOL_SELECTION</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>IDS_VP_ADD_MSG</source>
        <translation>New message</translation>
    </message>
    <message>
        <source>IDS_VP_CLICK_CONTINUE</source>
        <translation>Click to continue</translation>
    </message>
    <message>
        <source>IDS_VP_CONVERT_PROMPT</source>
        <translation>This object becomes an animated image of the chosen kind. Go on?</translation>
    </message>
    <message>
        <source>IDS_VP_CONVERT_PROMPTII</source>
        <translation>This animated image has one costume. Make it a picture again?</translation>
    </message>
    <message>
        <source>IDS_VP_CREATE_LISTS</source>
        <translation>New list</translation>
    </message>
    <message>
        <source>IDS_VP_CREATE_VARIABLE</source>
        <translation>New variable</translation>
    </message>
    <message>
        <source>IDS_VP_DELETE_MSG</source>
        <translation>Delete message</translation>
    </message>
    <message>
        <source>IDS_VP_DEL_LIST</source>
        <translation>Delete list</translation>
    </message>
    <message>
        <source>IDS_VP_DEL_VARIABLE</source>
        <translation>Delete variable</translation>
    </message>
    <message>
        <source>IDS_VP_EDIT_LISTS</source>
        <translation>Edit list</translation>
    </message>
    <message>
        <source>IDS_VP_EDIT_VARIABLE</source>
        <translation>Edit variable</translation>
    </message>
    <message>
        <source>IDS_VP_HIDE</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>IDS_VP_LIST_EXPORT_EMPTY_WARMSG</source>
        <translation>The list is empty: there is nothing to export.</translation>
    </message>
    <message>
        <source>IDS_VP_LIST_EXPORT_WARMSG</source>
        <translation>The list cannot be written to this file.</translation>
    </message>
    <message>
        <source>IDS_VP_LIST_IMPORT_MSG</source>
        <translation>Replace the items of the list with the lines of this file?</translation>
    </message>
    <message>
        <source>IDS_VP_LIST_IMPORT_WARMSG</source>
        <translation>The file cannot be read, or one of its lines is too long.</translation>
    </message>
    <message>
        <source>IDS_VP_MESSAGE</source>
        <translation>message</translation>
    </message>
    <message>
        <source>IDS_VP_PORTRAIT_DEL_PROMT</source>
        <translation>Delete this costume?</translation>
    </message>
    <message>
        <source>IDS_VP_PORTRAIT_EDITSAVE</source>
        <translation>Save the changes to the costume?</translation>
    </message>
    <message>
        <source>IDS_VP_UNDOREDO_NAME_CONVERT_TO_ANNIMATED</source>
        <translation>Make animated image</translation>
    </message>
    <message>
        <source>IDS_VP_UNDOREDO_NAME_CONVERT_TO_IMAGE</source>
        <translation>Make picture</translation>
    </message>
    <message>
        <source>IDS_VP_WARM_TIPS</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>IDS_BTN_CONFIRM</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>IDS_BTN_YES</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>IDS_BTN_NO</source>
        <translation>No</translation>
    </message>
    <message>
        <source>IDS_BTN_CANCEL</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IDS_LABEL_COMPLETE</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>IDS_OPEN_SAVE_PATH</source>
        <translation>Open save path</translation>
    </message>
    <message>
        <source>IDS_SETUP_MSG_TITLE</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_INFO_TITLE</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>IDS_PROGRAM_IS_RUNNING</source>
        <translation>The program is already running. Please try again later</translation>
    </message>
    <message>
        <source>IDS_BATCH_FORMAT_NOT_SUPPORTED</source>
        <translation>Target format not supported yet!</translation>
    </message>
    <message>
        <source>IDS_STARTUP_INIT</source>
        <translation>init ...</translation>
    </message>
    <message>
        <source>IDS_STARTUP_INIT_MAIN</source>
        <translation>Preparing the workspace ...</translation>
    </message>
    <message>
        <source>IDS_STARTUP_TOOLTIP_TITLE</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>IDS_STARTUP_TOOLTIP_INFO</source>
        <translation>Press Ctrl + the mouse wheel to zoom the view</translation>
    </message>
    <message>
        <source>IDS_STARTUP_YEARS</source>
        <translation>2018-2025</translation>
    </message>
    <message>
        <source>IDS_STARTUP_MAKER</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>IDS_STARTUP_NOTICE</source>
        <translation>All rights reserved</translation>
    </message>
    <message>
        <source>IDS_STARTUP_AUTHOR</source>
        <translation>Made by the Velmora Code team</translation>
    </message>
    <message>
        <source>IDS_PHOTO_ADD</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>IDS_MODEL_FILTER_CUSTOM</source>
        <translation>custom painter</translation>
    </message>
    <message>
        <source>IDS_FONT_SIMSUN</source>
        <translation>SimSun</translation>
    </message>
    <message>
        <source>IDS_FONT_SIMHEI</source>
        <translation>SimHei</translation>
    </message>
    <message>
        <source>IDS_FONT_KAITI</source>
        <translation>KaiTi</translation>
    </message>
    <message>
        <source>IDS_FONT_YAHEI</source>
        <translation>Microsoft YaHei</translation>
    </message>
    <message>
        <source>IDS_ONLINE_ACTION_CONFIRM</source>
        <translation>Another program asks to send %1 picture(s) to the online service. Send them?</translation>
    </message>
    <message>
        <source>IDS_ONLINE_ACTION_TIMEOUT</source>
        <translation>The online service did not answer in time; the picture was left as it was.</translation>
    </message>
    <message>
        <source>IDS_USER_MESSAGE_TITLE</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>IDS_USER_MESSAGE_EMPTY</source>
        <translation>No messages</translation>
    </message>
    <message>
        <source>IDS_BTN_CLOSE</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>IDS_TEXT_DEFAULT_FONT1</source>
        <translation>DejaVu Sans</translation>
    </message>
    <message>
        <source>IDS_BTN_TOPPING</source>
        <translation>Bring to front</translation>
    </message>
    <message>
        <source>IDS_BTN_FORWARD</source>
        <translation>Bring forward</translation>
    </message>
    <message>
        <source>IDS_BTN_BACKWORD</source>
        <translation>Send backward</translation>
    </message>
    <message>
        <source>IDS_BTN_BOTTOM</source>
        <translation>Send to back</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_DELETE</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_LOCK</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>IDS_TEXT_RASTERIZE_LAYERS</source>
        <translation>Rasterize layer</translation>
    </message>
    <message>
        <source>IDS_TEXT_RASTERIZE_LAYERS_STYLES</source>
        <translation>Rasterize layer styles</translation>
    </message>
    <message>
        <source>IDS_TEXT_AI_MOTTO</source>
        <translation>AI motto</translation>
    </message>
    <message>
        <source>IDS_TEXT_AI_POETRY</source>
        <translation>AI poetry</translation>
    </message>
    <message>
        <source>IDS_TEXT_AI_QUOTES</source>
        <translation>AI quotes</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_MERGEDIMAGES</source>
        <translation>Merge layers</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_MERGEROTATIONATTRIBUTE</source>
        <translation>Apply rotation</translation>
    </message>
    <message>
        <source>IDS_IMAGE_replaceImg</source>
        <translation>Replace picture</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_SETMASK</source>
        <translation>Custom mask</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_SAVEASIMAGEFILE</source>
        <translation>Save as picture</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_SAVEASSVGFILE</source>
        <translation>Save as SVG</translation>
    </message>
    <message>
        <source>IDS_CORVATH_AI_PIC</source>
        <translation>AI picture from picture</translation>
    </message>
    <message>
        <source>IDS_CORVATH_AI_LINE_ART_COLOR</source>
        <translation>AI line art colouring</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_CLIPMASK</source>
        <translation>Create clipping mask</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_DEL_CLIPMASK</source>
        <translation>Release clipping mask</translation>
    </message>
    <message>
        <source>IDS_COPY_LAYERSTYLE</source>
        <translation>Copy layer style</translation>
    </message>
    <message>
        <source>IDS_PASTE_LAYERSTYLE</source>
        <translation>Paste layer style</translation>
    </message>
    <message>
        <source>IDS_DELETE_LAYERSTYLE</source>
        <translation>Clear layer style</translation>
    </message>
    <message>
        <source>IDS_OBJLIST_CONVERTOSVGPATH</source>
        <translation>Convert to SVG path</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_0</source>
        <translation>Math Formula</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_2</source>
        <translation>Protractor</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_3</source>
        <translation>Set Square 45°</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_4</source>
        <translation>Ruler</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_5</source>
        <translation>Compasses</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_6</source>
        <translation>Set Square 30°</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_7</source>
        <translation>Linear Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_8</source>
        <translation>Proportional Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_9</source>
        <translation>Inverse Proportion</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_10</source>
        <translation>Quadratic Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_11</source>
        <translation>Cubic Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_12</source>
        <translation>Power Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_13</source>
        <translation>Exponential Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_14</source>
        <translation>Logarithmic Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_15</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_16</source>
        <translation>Cosine</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_17</source>
        <translation>Tangent</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_18</source>
        <translation>Absolute Value</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_19</source>
        <translation>Square Root</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_20</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_21</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_22</source>
        <translation>Hyperbola</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_23</source>
        <translation>Parabola</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_24</source>
        <translation>Number Line</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_25</source>
        <translation>Coordinate Plane</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_26</source>
        <translation>Polar Coordinates</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_27</source>
        <translation>Linear Inequality</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_28</source>
        <translation>Piecewise Function</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_29</source>
        <translation>Arithmetic Sequence</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH_30</source>
        <translation>Geometric Sequence</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_0</source>
        <translation>Flat Board</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_1</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_2</source>
        <translation>Triangular Slope</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_3</source>
        <translation>Conveyor Belt</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_4</source>
        <translation>Small Ball</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_5</source>
        <translation>Cart</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_6</source>
        <translation>Wooden Block</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_7</source>
        <translation>Stick</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_8</source>
        <translation>Lever</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_9</source>
        <translation>Ruler</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_10</source>
        <translation>Vernier Caliper</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_11</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_12</source>
        <translation>Circular Groove</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_13</source>
        <translation>Indentation</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_14</source>
        <translation>Skateboard</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_15</source>
        <translation>Force</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_16</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_17</source>
        <translation>Spring</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_18</source>
        <translation>Spring Balance</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_19</source>
        <translation>Pulley</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_20</source>
        <translation>Pulley Block</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_21</source>
        <translation>Double Pulley Block</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_22</source>
        <translation>Hook Weight</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_23</source>
        <translation>Propeller</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_24</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_25</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_26</source>
        <translation>Convex Lens</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_27</source>
        <translation>Half Convex Lens</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_28</source>
        <translation>Convex Lens Image</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_29</source>
        <translation>Concave Lens</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_30</source>
        <translation>Half Concave Lens</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_31</source>
        <translation>Concave Lens Image</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_32</source>
        <translation>Optical Bench</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_33</source>
        <translation>Candle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_34</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_35</source>
        <translation>Knob</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_36</source>
        <translation>Light Bulb</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_37</source>
        <translation>Ammeter</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_38</source>
        <translation>Voltmeter</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_39</source>
        <translation>Galvanometer</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_40</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_41</source>
        <translation>Sliding Rheostat</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_42</source>
        <translation>Wire</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_43</source>
        <translation>Coil</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_44</source>
        <translation>Solenoid</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_45</source>
        <translation>Iron Core</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_46</source>
        <translation>Bar Magnet</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_47</source>
        <translation>U-shaped Magnet</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_48</source>
        <translation>Magnetic Field</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_49</source>
        <translation>Electric Field</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_50</source>
        <translation>Electric Charge</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_51</source>
        <translation>Electron</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_52</source>
        <translation>Compass Needle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_53</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_54</source>
        <translation>Battery Pack</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_55</source>
        <translation>Two-way Switch</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_56</source>
        <translation>Switch Symbol</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_57</source>
        <translation>Lamp Symbol</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_58</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_59</source>
        <translation>DC Motor</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_60</source>
        <translation>AC Motor</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_61</source>
        <translation>Ammeter Symbol</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_62</source>
        <translation>Voltmeter Symbol</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_63</source>
        <translation>Resistor</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_64</source>
        <translation>Rheostat Symbol</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_65</source>
        <translation>Earth Wire</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_66</source>
        <translation>Capacitor</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS_67</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_0</source>
        <translation>Periodic Table</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_1</source>
        <translation>Test Tube</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_2</source>
        <translation>Chemical Formula</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_3</source>
        <translation>Beaker</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_4</source>
        <translation>Conical Flask</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_5</source>
        <translation>Round-bottom Flask</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_6</source>
        <translation>Alcohol Lamp</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_7</source>
        <translation>Bunsen Burner</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_8</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_9</source>
        <translation>Candle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_10</source>
        <translation>Measuring Cylinder</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_11</source>
        <translation>Funnel</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_12</source>
        <translation>Separating Funnel</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_13</source>
        <translation>Dropper</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_14</source>
        <translation>Glass Rod</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_15</source>
        <translation>Evaporating Dish</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_16</source>
        <translation>Crucible</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_17</source>
        <translation>Tongs</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_18</source>
        <translation>Test Tube Rack</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_19</source>
        <translation>Test Tube Holder</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_20</source>
        <translation>Iron Stand</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_21</source>
        <translation>Wire Gauze</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_22</source>
        <translation>Tripod</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_23</source>
        <translation>Gas Jar</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_24</source>
        <translation>Glass Plate</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_25</source>
        <translation>Trough</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_26</source>
        <translation>Condenser</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_27</source>
        <translation>Distillation Flask</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_28</source>
        <translation>Thermometer</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_29</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_30</source>
        <translation>Watch Glass</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_31</source>
        <translation>Spatula</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_32</source>
        <translation>Wash Bottle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_33</source>
        <translation>Reagent Bottle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_34</source>
        <translation>Dropping Bottle</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_35</source>
        <translation>Rubber Stopper</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_36</source>
        <translation>Rubber Tube</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_37</source>
        <translation>Glass Tube</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_38</source>
        <translation>Bent Glass Tube</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_39</source>
        <translation>U-tube</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_40</source>
        <translation>Gas Generator</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_41</source>
        <translation>Hydrogen</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_42</source>
        <translation>Oxygen</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_43</source>
        <translation>Carbon</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_44</source>
        <translation>Nitrogen</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_45</source>
        <translation>Sodium</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_46</source>
        <translation>Chlorine</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_47</source>
        <translation>Water Molecule</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_48</source>
        <translation>Carbon Dioxide</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_49</source>
        <translation>Methane</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_50</source>
        <translation>Ammonia</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_51</source>
        <translation>Atom Model</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_52</source>
        <translation>Ion</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_53</source>
        <translation>Electron Shell</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY_54</source>
        <translation>Crystal</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_ENGLISH_0</source>
        <translation>Word Card</translation>
    </message>
    <message>
        <source>IDS_GLOSSBOX_WORD</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>IDS_GLOSSBOX_WORD_COLOR</source>
        <translation>Word colour</translation>
    </message>
    <message>
        <source>IDS_GLOSSBOX_SYMBOL_COLOR</source>
        <translation>Phonetic colour</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_MATH</source>
        <translation>Math</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_PHYSICS</source>
        <translation>Physics</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_CHEMISTRY</source>
        <translation>Chemistry</translation>
    </message>
    <message>
        <source>IDS_EDUOBJ_ENGLISH</source>
        <translation>English</translation>
    </message>
    <message>
        <source>IDS_MATERIAL_EDU</source>
        <translation>Teaching objects</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_STRING</source>
        <translation>Chemical formula</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_THICKNESS</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_LENGTH</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_HEIGHT</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_BALL_HIGHLIGHT</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>IDS_PHYSICSOBJ_IF_FILL</source>
        <translation>Fill the pulleys</translation>
    </message>
    <message>
        <source>IDS_SVG_PENCOLOR</source>
        <translation>Line colour</translation>
    </message>
    <message>
        <source>IDS_SVG_PENWIDTH</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>IDS_SVG_PENSTYLE</source>
        <translation>Line style</translation>
    </message>
    <message>
        <source>IDS_SVG_FILLCOLOR</source>
        <translation>Fill colour</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_COLOR</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_SHOW_HIGHTLIGHTS</source>
        <translation>Show the highlight</translation>
    </message>
    <message>
        <source>IDS_SVG_PHYSICAL_BE_FILLED</source>
        <translation>Filled</translation>
    </message>
    <message>
        <source>IDS_ITEM_SET_ATTRIBUTE</source>
        <translation>Change setting</translation>
    </message>
    <message>
        <source>IDS_OBJECT_KIND_NOT_AVAILABLE</source>
        <translation>This kind of object cannot be inserted yet.</translation>
    </message>
    <message>
        <source>IDS_MOTIONATTRIBUTE_TITLE</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>IDS_MOTIONATTRIBUTE_SET_MOTION_TYPE</source>
        <translation>set motion type first</translation>
    </message>
    <message>
        <source>IDS_MOTIONATTRIBUTE_SET_MOTION_PATH</source>
        <translation>set motion path first</translation>
    </message>
    <message>
        <source>IDS_MOTION_PATH_NOT_AVAILABLE</source>
        <translation>Motion paths cannot be chosen yet.</translation>
    </message>
    <message>
        <source>IDS_RIGHT_PANEL_TEACHING</source>
        <translation>Teaching</translation>
    </message>
    <!-- formula palettes: begin -->
    <message>
        <source>IDS_CHEMISTRYFORMULA_TITLE</source>
        <translation>Chemical formula</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_EQUAL</source>
        <translation>Equals</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_UP</source>
        <translation>Gas given off</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_DOWN</source>
        <translation>Precipitate</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_DOT</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_RIGHT</source>
        <translation>Right arrow</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_LEFT</source>
        <translation>Left arrow</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_REVERSIBLE</source>
        <translation>Reversible</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_HEATING</source>
        <translation>Heating</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_LIGHT</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_CATALYST</source>
        <translation>Catalyst</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_HIGH_TEMPERATURE</source>
        <translation>High temperature</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_BEARN</source>
        <translation>Ignition</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ELECTROLYSIS</source>
        <translation>Electrolysis</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_CATALYST_HEATING</source>
        <translation>Catalyst and heating</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_CATALYST_HIGH_TEMP</source>
        <translation>Catalyst and high temperature</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_CATALYST_BEARN</source>
        <translation>Catalyst and ignition</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_HEATING</source>
        <translation>Arrow with heating</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_LIGHT</source>
        <translation>Arrow with light</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_CATALYST</source>
        <translation>Arrow with catalyst</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_HIGHT_TEMP</source>
        <translation>Arrow with high temperature</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_BEARN</source>
        <translation>Arrow with ignition</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_CATALYST_HEATING</source>
        <translation>Arrow with catalyst and heating</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_CATALYST_HIGHT_TEMP</source>
        <translation>Arrow with catalyst and high temperature</translation>
    </message>
    <message>
        <source>IDS_CHEMICAL_FORMULA_ARROW_CATALYST_BEARN</source>
        <translation>Arrow with catalyst and ignition</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_0</source>
        <translation>Fractions and roots</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_1</source>
        <translation>Bars and accents</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_2</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_3</source>
        <translation>Brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_4</source>
        <translation>Arrows</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_5</source>
        <translation>Relations</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_6</source>
        <translation>Sums</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_7</source>
        <translation>Integrals</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_8</source>
        <translation>Greek lowercase</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_9</source>
        <translation>Greek uppercase</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_10</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_11</source>
        <translation>Matrices</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_12</source>
        <translation>Products and sets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_13</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_14</source>
        <translation>Other symbols</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_GROUP_15</source>
        <translation>Derivatives</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem0</source>
        <translation>Fraction</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem1</source>
        <translation>Slashed fraction</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem2</source>
        <translation>Column addition</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem3</source>
        <translation>Column subtraction</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem4</source>
        <translation>Column multiplication</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem5</source>
        <translation>Column division</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem6</source>
        <translation>Scalar product</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem7</source>
        <translation>Square root</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem8</source>
        <translation>Root with index</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem9</source>
        <translation>Long division</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem10</source>
        <translation>Overbar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem11</source>
        <translation>Double overbar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem12</source>
        <translation>Underbar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem13</source>
        <translation>Double underbar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem14</source>
        <translation>Right arrow above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem15</source>
        <translation>Left arrow above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem16</source>
        <translation>Double arrow above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem17</source>
        <translation>Right arrow below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem18</source>
        <translation>Left arrow below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem19</source>
        <translation>Double arrow below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem20</source>
        <translation>Tilde</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem21</source>
        <translation>Double tilde</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem22</source>
        <translation>Harpoon above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem23</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem24</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem25</source>
        <translation>Subscript and superscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem26</source>
        <translation>Left superscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem27</source>
        <translation>Left subscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem28</source>
        <translation>Left subscript and superscript</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem29</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem30</source>
        <translation>Under</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem31</source>
        <translation>Under and over</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem32</source>
        <translation>Parentheses</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem33</source>
        <translation>Square brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem34</source>
        <translation>Braces</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem35</source>
        <translation>Angle brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem36</source>
        <translation>Absolute value</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem37</source>
        <translation>Norm</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem38</source>
        <translation>Left square brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem39</source>
        <translation>Right square brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem40</source>
        <translation>Reversed square brackets</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem41</source>
        <translation>Square bracket and parenthesis</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem42</source>
        <translation>Parenthesis and square bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem43</source>
        <translation>Left parenthesis</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem44</source>
        <translation>Right parenthesis</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem45</source>
        <translation>Left square bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem46</source>
        <translation>Right square bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem47</source>
        <translation>Left brace</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem48</source>
        <translation>Right brace</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem49</source>
        <translation>Left angle bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem50</source>
        <translation>Right angle bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem51</source>
        <translation>Left bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem52</source>
        <translation>Right bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem53</source>
        <translation>Left double bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem54</source>
        <translation>Right double bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem55</source>
        <translation>Bar and angle bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem56</source>
        <translation>Angle bracket and bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem57</source>
        <translation>Angle brackets with bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem58</source>
        <translation>Ceiling</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem59</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem60</source>
        <translation>Rightwards arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem61</source>
        <translation>Leftwards arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem62</source>
        <translation>Left right arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem63</source>
        <translation>Upwards arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem64</source>
        <translation>Downwards arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem65</source>
        <translation>Up down arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem66</source>
        <translation>Rightwards double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem67</source>
        <translation>Leftwards double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem68</source>
        <translation>Left right double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem69</source>
        <translation>Upwards double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem70</source>
        <translation>Downwards double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem71</source>
        <translation>Up down double arrow</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem72</source>
        <translation>Rightwards arrow from bar</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem73</source>
        <translation>Downwards arrow with tip leftwards</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem74</source>
        <translation>Right arrow with text above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem75</source>
        <translation>Left arrow with text above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem76</source>
        <translation>Double arrow with text above</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem77</source>
        <translation>Right arrow with text below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem78</source>
        <translation>Left arrow with text below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem79</source>
        <translation>Double arrow with text below</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem80</source>
        <translation>Less-than or equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem81</source>
        <translation>Greater-than or equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem82</source>
        <translation>Not equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem83</source>
        <translation>Almost equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem84</source>
        <translation>Strictly equivalent to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem85</source>
        <translation>All equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem86</source>
        <translation>Reversed tilde</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem87</source>
        <translation>Small element of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem88</source>
        <translation>Not an element of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem89</source>
        <translation>Union</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem90</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem91</source>
        <translation>Subset of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem92</source>
        <translation>Superset of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem93</source>
        <translation>Subset of or equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem94</source>
        <translation>Superset of or equal to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem95</source>
        <translation>Not a subset of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem96</source>
        <translation>Up tack</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem97</source>
        <translation>Precedes</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem98</source>
        <translation>Succeeds</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem99</source>
        <translation>Normal subgroup of</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem100</source>
        <translation>Contains as normal subgroup</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem101</source>
        <translation>Parallel to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem102</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem103</source>
        <translation>Sum with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem104</source>
        <translation>Sum with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem105</source>
        <translation>Integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem106</source>
        <translation>Integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem107</source>
        <translation>Integral with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem108</source>
        <translation>Double integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem109</source>
        <translation>Double integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem110</source>
        <translation>Triple integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem111</source>
        <translation>Triple integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem112</source>
        <translation>Contour integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem113</source>
        <translation>Surface integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem114</source>
        <translation>Volume integral</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem115</source>
        <translation>Contour integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem116</source>
        <translation>Surface integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem117</source>
        <translation>Volume integral with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem118</source>
        <translation>Greek small letter alpha</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem119</source>
        <translation>Greek small letter beta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem120</source>
        <translation>Greek small letter gamma</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem121</source>
        <translation>Greek small letter delta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem122</source>
        <translation>Greek small letter epsilon</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem123</source>
        <translation>Greek small letter zeta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem124</source>
        <translation>Greek small letter eta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem125</source>
        <translation>Greek small letter theta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem126</source>
        <translation>Greek small letter iota</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem127</source>
        <translation>Greek small letter kappa</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem128</source>
        <translation>Greek small letter lamda</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem129</source>
        <translation>Greek small letter mu</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem130</source>
        <translation>Greek small letter nu</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem131</source>
        <translation>Greek small letter xi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem132</source>
        <translation>Greek small letter omicron</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem133</source>
        <translation>Greek small letter pi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem134</source>
        <translation>Greek small letter rho</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem135</source>
        <translation>Greek small letter sigma</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem136</source>
        <translation>Greek small letter tau</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem137</source>
        <translation>Greek small letter upsilon</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem138</source>
        <translation>Greek small letter phi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem139</source>
        <translation>Greek small letter chi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem140</source>
        <translation>Greek small letter psi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem141</source>
        <translation>Greek small letter omega</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem142</source>
        <translation>Greek phi symbol</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem143</source>
        <translation>Greek capital letter alpha</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem144</source>
        <translation>Greek capital letter beta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem145</source>
        <translation>Greek capital letter gamma</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem146</source>
        <translation>Greek capital letter delta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem147</source>
        <translation>Greek capital letter epsilon</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem148</source>
        <translation>Greek capital letter zeta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem149</source>
        <translation>Greek capital letter eta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem150</source>
        <translation>Greek capital letter theta</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem151</source>
        <translation>Greek capital letter iota</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem152</source>
        <translation>Greek capital letter kappa</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem153</source>
        <translation>Greek capital letter lamda</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem154</source>
        <translation>Greek capital letter mu</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem155</source>
        <translation>Greek capital letter nu</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem156</source>
        <translation>Greek capital letter xi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem157</source>
        <translation>Greek capital letter omicron</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem158</source>
        <translation>Greek capital letter pi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem159</source>
        <translation>Greek capital letter rho</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem160</source>
        <translation>Greek capital letter sigma</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem161</source>
        <translation>Greek capital letter tau</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem162</source>
        <translation>Greek capital letter upsilon</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem163</source>
        <translation>Greek capital letter phi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem164</source>
        <translation>Greek capital letter chi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem165</source>
        <translation>Greek capital letter psi</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem166</source>
        <translation>Greek capital letter omega</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem167</source>
        <translation>sin</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem168</source>
        <translation>cos</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem169</source>
        <translation>tan</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem170</source>
        <translation>cot</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem171</source>
        <translation>arcsin</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem172</source>
        <translation>arccos</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem173</source>
        <translation>arctan</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem174</source>
        <translation>arccot</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem175</source>
        <translation>sinh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem176</source>
        <translation>cosh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem177</source>
        <translation>tanh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem178</source>
        <translation>coth</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem179</source>
        <translation>arcsinh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem180</source>
        <translation>arccosh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem181</source>
        <translation>arctanh</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem182</source>
        <translation>arccoth</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem183</source>
        <translation>ln</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem184</source>
        <translation>exp</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem185</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem186</source>
        <translation>Column vector</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem187</source>
        <translation>Matrix 1x2</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem188</source>
        <translation>Matrix 2x1</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem189</source>
        <translation>Matrix 2x2</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem190</source>
        <translation>Matrix 1x3</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem191</source>
        <translation>Matrix 3x1</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem192</source>
        <translation>Matrix 3x3</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem193</source>
        <translation>Matrix 1x4</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem194</source>
        <translation>Matrix 4x1</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem195</source>
        <translation>Matrix 4x4</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem196</source>
        <translation>Matrix 1xn</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem197</source>
        <translation>Matrix nx1</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem198</source>
        <translation>Matrix nxn</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem199</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem200</source>
        <translation>Product with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem201</source>
        <translation>Product with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem202</source>
        <translation>Coproduct</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem203</source>
        <translation>Coproduct with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem204</source>
        <translation>Coproduct with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem205</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem206</source>
        <translation>Intersection with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem207</source>
        <translation>Intersection with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem208</source>
        <translation>Union</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem209</source>
        <translation>Union with lower limit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem210</source>
        <translation>Union with lower and upper limits</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem211</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem212</source>
        <translation>Minus</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem213</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem214</source>
        <translation>Divide</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem215</source>
        <translation>Plus or minus</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem216</source>
        <translation>Minus-or-plus sign</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem217</source>
        <translation>Asterisk operator</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem218</source>
        <translation>Bullet operator</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem219</source>
        <translation>Ring operator</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem220</source>
        <translation>Bullet</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem221</source>
        <translation>Circled times</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem222</source>
        <translation>Circled plus</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem223</source>
        <translation>Left angle bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem224</source>
        <translation>Right angle bracket</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem225</source>
        <translation>Because</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem226</source>
        <translation>Therefore</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem227</source>
        <translation>Scruple</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem228</source>
        <translation>There exists</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem229</source>
        <translation>For all</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem230</source>
        <translation>Right ceiling</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem231</source>
        <translation>Logical or</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem232</source>
        <translation>Logical and</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem233</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem234</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem235</source>
        <translation>Left floor</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem236</source>
        <translation>Right triangle</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem237</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem238</source>
        <translation>Circled dot operator</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem239</source>
        <translation>Proportional to</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem240</source>
        <translation>Infinity</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem241</source>
        <translation>Proportion</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem242</source>
        <translation>Numero sign</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem243</source>
        <translation>Degree celsius</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem244</source>
        <translation>Degree fahrenheit</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem245</source>
        <translation>Per mille sign</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem246</source>
        <translation>Yen sign</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem250</source>
        <translation>Planck constant</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem251</source>
        <translation>Left semidirect product</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem252</source>
        <translation>Partial differential</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem253</source>
        <translation>Derivative</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem254</source>
        <translation>Derivative operator</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem255</source>
        <translation>Second derivative</translation>
    </message>
    <message>
        <source>IDS_MATH_FORMULA_SYMBOL_formulaitem256</source>
        <translation>Partial derivative</translation>
    </message>
    <!-- formula palettes: end -->
    <message>
        <source>IDS_VP_SHOW</source>
        <translation>Show</translation>
    </message>
</context>
</TS>
