<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>brumelle</name>
    <message>
        <source>IDS_BTN_CONFIRM</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>IDS_BTN_YES</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>IDS_BTN_NO</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>IDS_BTN_CANCEL</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>IDS_LABEL_COMPLETE</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>IDS_OPEN_SAVE_PATH</source>
        <translation>Speicherordner öffnen</translation>
    </message>
    <message>
        <source>IDS_SETUP_MSG_TITLE</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>IDS_MSGBOX_INFO_TITLE</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>IDS_PROGRAM_IS_RUNNING</source>
        <translation>Das Programm läuft bereits. Bitte versuchen Sie es später erneut</translation>
    </message>
    <message>
        <source>IDS_BATCH_FORMAT_NOT_SUPPORTED</source>
        <translation>Dieses Format wird noch nicht unterstützt!</translation>
    </message>
    <message>
        <source>IDS_STARTUP_INIT</source>
        <translation>Start ...</translation>
    </message>
    <message>
        <source>IDS_STARTUP_INIT_MAIN</source>
        <translation>Arbeitsbereich wird vorbereitet ...</translation>
    </message>
    <message>
        <source>IDS_STARTUP_TOOLTIP_TITLE</source>
        <translation>Tipp</translation>
    </message>
    <message>
        <source>IDS_STARTUP_TOOLTIP_INFO</source>
        <translation>Strg + Mausrad zoomt die Ansicht</translation>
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
        <translation>Alle Rechte vorbehalten</translation>
    </message>
    <message>
        <source>IDS_STARTUP_AUTHOR</source>
        <translation>Erstellt vom Velmora-Code-Team</translation>
    </message>
    <message>
        <source>IDS_PHOTO_ADD</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>IDS_MODEL_FILTER_CUSTOM</source>
        <translation>Eigener Pinsel</translation>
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
        <translation>Ein anderes Programm möchte %1 Bild(er) an den Online-Dienst senden. Senden?</translation>
    </message>
    <message>
        <source>IDS_USER_MESSAGE_TITLE</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>IDS_USER_MESSAGE_EMPTY</source>
        <translation>Keine Nachrichten</translation>
    </message>
    <message>
        <source>IDS_BTN_CLOSE</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>IDS_TEXT_DEFAULT_FONT1</source>
        <translation>DejaVu Sans</translation>
    </message>
</context>
</TS>
