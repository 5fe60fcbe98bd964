<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>Messages</name>
    <message>
        <source>フォーマットが違うか、ファイルがこわれていて、正しく読み込めません</source>
        <translation>The file cannot be read: its format is wrong or it is damaged.</translation>
    </message>
    <message>
        <source>WaveファイルがMONOではありません</source>
        <translation>The WAV file is not mono.</translation>
    </message>
    <message>
        <source>Waveファイルが44.1kHzではありません</source>
        <translation>The WAV file is not 44.1 kHz.</translation>
    </message>
    <message>
        <source>Waveファイルが16bitではありません。</source>
        <translation>The WAV file is not 16-bit.</translation>
    </message>
    <message>
        <source>Waveファイルが大きすぎます。</source>
        <translation>The WAV file is too large.</translation>
    </message>
    <message>
        <source>メモリが足りません。</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>%1 は変換元のWaveファイルです。別のRomファイルを指定してください。</source>
        <translation>%1 is the WAV file being converted. Choose another ROM file.</translation>
    </message>
    <message>
        <source>%1 はフォルダです。Romファイルの名前を指定してください。</source>
        <translation>%1 is a folder. Give the ROM file a name.</translation>
    </message>
    <message>
        <source>Waveファイルが読み込まれていないので、Romファイルを作れません。</source>
        <translation>No WAV file is loaded, so no ROM file can be made.</translation>
    </message>
    <message>
        <source>Romファイルが指定されていないので、Romファイルを作れません。「Rom File」ボタンで保存先を指定してください。</source>
        <translation>No ROM file is named, so none can be made. Choose where it goes with &quot;ROM File&quot;.</translation>
    </message>
    <message>
        <source>Romファイルを作りました。
%1</source>
        <translation>The ROM file was made.
%1</translation>
    </message>
    <message>
        <source>%1 が見つかりません。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>%1 はパスとして無効です。</source>
        <translation>%1 is not a valid path.</translation>
    </message>
    <message>
        <source>%1 へのアクセスは拒否されました。</source>
        <translation>Access to %1 was denied.</translation>
    </message>
    <message>
        <source>%1 へのアクセス中にディスクがいっぱいになりました。</source>
        <translation>The disk became full while writing %1.</translation>
    </message>
    <message>
        <source>%1 へのアクセス中にファイルの終わりを越えて読み込もうとしました。</source>
        <translation>Tried to read past the end of %1.</translation>
    </message>
    <message>
        <source>%1 はパイプですが、読み出すプログラムがありません。</source>
        <translation>%1 is a pipe that no program reads.</translation>
    </message>
    <message>
        <source>%1 へのアクセス中に予期しないエラーが発生しました。</source>
        <translation>An unexpected error occurred with %1.</translation>
    </message>
    <message>
        <source>ファイルが壊れてます！</source>
        <translation>The file is damaged!</translation>
    </message>
</context>
<context>
    <name>Tonekiln</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Wave File</source>
        <translation>&amp;Wave File</translation>
    </message>
    <message>
        <source>&amp;Rom File</source>
        <translation>&amp;ROM File</translation>
    </message>
    <message>
        <source>Auto Serch</source>
        <translation>Auto trim</translation>
    </message>
    <message>
        <source>Auto Path</source>
        <translation>Auto path</translation>
    </message>
    <message>
        <source>&amp;Make Rom</source>
        <translation>&amp;Make ROM</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>waveﾌｧｲﾙ (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>Plim Romﾌｧｲﾙ (*.rom)</source>
        <translation>Plim ROM files (*.rom)</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(Tonekiln) (&amp;A)...</source>
        <translation>&amp;About Tonekiln...</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報 Tonekiln</source>
        <translation>About Tonekiln</translation>
    </message>
    <message>
        <source>オンラインヘルプ(&amp;H)...</source>
        <translation>Online &amp;Help...</translation>
    </message>
    <message>
        <source>ヘルプのファイルが見つかりません。</source>
        <translation>The manual is not installed.</translation>
    </message>
    <message>
        <source>ブラウザ起動に失敗しました。</source>
        <translation>The web browser could not be started.</translation>
    </message>
</context>
</TS>
