<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brumelle</name>
    <message>
        <source>IDS_BTN_YES</source>
        <translation>Yes please</translation>
    </message>
    <message>
        <source>IDS_FONT_SIMHEI</source>
        <translation>Hei</translation>
    </message>
    <message>
        <source>IDS_ONLY_ENGLISH</source>
        <translation>English only</translation>
    </message>
</context>
<context>
    <name>other</name>
    <message>
        <source>IDS_BTN_NO</source>
        <translation>Wrong context</translation>
    </message>
</context>
</TS>
