<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brumelle</name>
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
</context>
</TS>
