<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>brumelle</name>
    <message>
        <source>IDS_BTN_YES</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>IDS_PHOTO_ADD</source>
        <translation>Bilder für Grüße</translation>
    </message>
</context>
</TS>
