<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>Categories</name>
    <message>
        <source>コイン(&amp;C)</source>
        <translation>&amp;Coin</translation>
    </message>
    <message>
        <source>レーザー(&amp;L)</source>
        <translation>&amp;Laser</translation>
    </message>
    <message>
        <source>爆発(&amp;E)</source>
        <translation>&amp;Explosion</translation>
    </message>
    <message>
        <source>パワーアップ(&amp;P)</source>
        <translation>&amp;Power-up</translation>
    </message>
    <message>
        <source>ヒット(&amp;H)</source>
        <translation>&amp;Hit</translation>
    </message>
    <message>
        <source>ジャンプ(&amp;J)</source>
        <translation>&amp;Jump</translation>
    </message>
    <message>
        <source>ブリップ(&amp;B)</source>
        <translation>&amp;Blip</translation>
    </message>
    <message>
        <source>アラーム(&amp;A)</source>
        <translation>&amp;Alarm</translation>
    </message>
    <message>
        <source>足音(&amp;F)</source>
        <translation>&amp;Footstep</translation>
    </message>
    <message>
        <source>クリック(&amp;K)</source>
        <translation>Clic&amp;k</translation>
    </message>
    <message>
        <source>銃声(&amp;G)</source>
        <translation>&amp;Gunshot</translation>
    </message>
    <message>
        <source>風切り音(&amp;W)</source>
        <translation>&amp;Whoosh</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>プレビューします</source>
        <translation>Preview the sound</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Waveファイル出力をします</source>
        <translation>Save the sound as a WAV file</translation>
    </message>
    <message>
        <source>WaveOut</source>
        <translation>Save WAV</translation>
    </message>
    <message>
        <source>WaveIn Generator1</source>
        <translation>WaveIn for generator 1</translation>
    </message>
    <message>
        <source>WaveIn G1</source>
        <translation>WaveIn G1</translation>
    </message>
    <message>
        <source>WaveIn Generator2</source>
        <translation>WaveIn for generator 2</translation>
    </message>
    <message>
        <source>WaveIn G2</source>
        <translation>WaveIn G2</translation>
    </message>
    <message>
        <source>ROM Generator1</source>
        <translation>ROM for generator 1</translation>
    </message>
    <message>
        <source>ROM G1</source>
        <translation>ROM G1</translation>
    </message>
    <message>
        <source>ROM Generator2</source>
        <translation>ROM for generator 2</translation>
    </message>
    <message>
        <source>ROM G2</source>
        <translation>ROM G2</translation>
    </message>
    <message>
        <source>再び再生します</source>
        <translation>Play the last sound again</translation>
    </message>
    <message>
        <source>RePlay</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>pl2ファイルをダブルクリックで開けるようにします。</source>
        <translation>Open .pl2 files in Plimtone with a double click.</translation>
    </message>
    <message>
        <source>pl2ファイルの関連付け</source>
        <translation>Associate .pl2 files</translation>
    </message>
    <message>
        <source>すべてのパラメタをランダマイズ</source>
        <translation>Randomize every parameter</translation>
    </message>
    <message>
        <source>All Parameter</source>
        <translation>All parameters</translation>
    </message>
    <message>
        <source>Waveの長さ以外を変更</source>
        <translation>Randomize everything but the length</translation>
    </message>
    <message>
        <source>Except WaveLong</source>
        <translation>All but length</translation>
    </message>
    <message>
        <source>新規にファイルを作成</source>
        <translation>Start a new patch</translation>
    </message>
    <message>
        <source>新規ファイル</source>
        <translation>New</translation>
    </message>
    <message>
        <source>既存のファイルを開く</source>
        <translation>Open a patch file</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>作業中のファイルを保存</source>
        <translation>Save the patch</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>作業中のファイルに名前を付けて保存</source>
        <translation>Save the patch under a new name</translation>
    </message>
    <message>
        <source>名前をつけて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>プログラムの情報、バージョンそして著作権を表示</source>
        <translation>Show the program&apos;s version and copyright</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>アプリケーションを終了し、ファイルの保存を指示</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Plimtoneの開発情報ページを開きます。</source>
        <translation>Open Plimtone&apos;s manual.</translation>
    </message>
    <message>
        <source>直前の変更を元に戻す</source>
        <translation>Undo the last change</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>元に戻した変更をやり直す</source>
        <translation>Redo the change you undid</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>今の音を少しだけ変化させる</source>
        <translation>Vary the current sound a little</translation>
    </message>
    <message>
        <source>Vary a Little</source>
        <translation>Vary a little</translation>
    </message>
    <message>
        <source>フォームで音を変えるたびに、変えた音を再生します</source>
        <translation>Play the sound each time you change it on the form</translation>
    </message>
    <message>
        <source>今の音を少しずつ変えた音をいくつか作り、フォルダに書き出します</source>
        <translation>Make a few slight variations of the current sound and write them to a folder</translation>
    </message>
    <message>
        <source>指定のファイルを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Plimtone ﾌｧｲﾙ (*.pl2)</source>
        <translation>Plimtone patches (*.pl2)</translation>
    </message>
    <message>
        <source>すべてのﾌｧｲﾙ (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>waveﾌｧｲﾙ 16bit mono (*.wav)</source>
        <translation>WAV files, 16-bit mono (*.wav)</translation>
    </message>
    <message>
        <source>全てのパラメータ(&amp;A)</source>
        <translation>&amp;All Parameters</translation>
    </message>
    <message>
        <source>Long以外のパラメータ(&amp;L)</source>
        <translation>All but &amp;Length</translation>
    </message>
    <message>
        <source>Generatorのみ(&amp;G)</source>
        <translation>&amp;Generators Only</translation>
    </message>
    <message>
        <source>Mixのみ(&amp;M)</source>
        <translation>&amp;Mix Only</translation>
    </message>
    <message>
        <source>Optionのみ(&amp;O)</source>
        <translation>&amp;Options Only</translation>
    </message>
    <message>
        <source>Editのみ(&amp;E</source>
        <translation>&amp;Edit Effects Only</translation>
    </message>
    <message>
        <source>Filterのみ(&amp;F)</source>
        <translation>&amp;Filters Only</translation>
    </message>
    <message>
        <source>Ampのみ(&amp;A)</source>
        <translation>&amp;Amp Envelope Only</translation>
    </message>
    <message>
        <source>Distのみ(&amp;D)</source>
        <translation>&amp;Distortion Only</translation>
    </message>
    <message>
        <source>音の種類(&amp;K)</source>
        <translation>&amp;Kinds</translation>
    </message>
    <message>
        <source>少しだけ変える(&amp;V)</source>
        <translation>&amp;Vary a Little</translation>
    </message>
    <message>
        <source>バリエーションを書き出す(&amp;X)...</source>
        <translation>E&amp;xport Variations...</translation>
    </message>
    <message>
        <source>バリエーションを書き出す</source>
        <translation>Export Variations</translation>
    </message>
    <message>
        <source>いくつ作りますか (1～99)</source>
        <translation>How many? (1 to 99)</translation>
    </message>
    <message>
        <source>バリエーションを書き出すフォルダ</source>
        <translation>Folder for the variations</translation>
    </message>
    <message>
        <source>バリエーションを作っています...</source>
        <translation>Making variations...</translation>
    </message>
    <message>
        <source>バリエーションを %1 個 %2 に書き出しました</source>
        <translation>Wrote %1 variations to %2</translation>
    </message>
    <message>
        <source>プレビュー再生(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>プレビュー(&amp;P)	Enter</source>
        <translation>&amp;Preview	Enter</translation>
    </message>
    <message>
        <source>リプレイ(&amp;R)	Shift</source>
        <translation>&amp;Replay	Shift</translation>
    </message>
    <message>
        <source>変更したら再生(&amp;A)</source>
        <translation>&amp;Auto-Play Changes</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>今の音をもう少し大きく変化させる</source>
        <translation>Vary the current sound a bit more</translation>
    </message>
    <message>
        <source>Vary More</source>
        <translation>Vary more</translation>
    </message>
    <message>
        <source>もう少し変える</source>
        <translation>Vary More</translation>
    </message>
    <message>
        <source>書き出す音の形式、サンプリング周波数、ビット数、ピークと末尾の無音を選びます</source>
        <translation>Choose the file format, sample rate, bit depth, peak level and tail trimming of exported sounds</translation>
    </message>
    <message>
        <source>書き出しの設定</source>
        <translation>Export Settings</translation>
    </message>
    <message>
        <source>Waveファイル保存(&amp;W)...</source>
        <translation>Save &amp;WAV...</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>変更を保存しますか?</source>
        <translation>Save changes?</translation>
    </message>
    <message>
        <source>Romﾌｧｲﾙがありません。

Romﾌｧｲﾙ (*.rom) は次のフォルダに置いてください。
%1

Romﾌｧｲﾙは Tonekiln で Waveﾌｧｲﾙ (16bit mono 44.1kHz) から作れます。</source>
        <translation>There are no ROM files.

Put ROM files (*.rom) in this folder:
%1

Tonekiln makes a ROM file from a WAV file (16-bit mono 44.1 kHz).</translation>
    </message>
</context>
<context>
    <name>ExportSettings</name>
    <message>
        <source>書き出しの設定...</source>
        <translation>Export Settings...</translation>
    </message>
    <message>
        <source>書き出しの設定</source>
        <translation>Export Settings</translation>
    </message>
    <message>
        <source>形式:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>サンプリング周波数:</source>
        <translation>Sample rate:</translation>
    </message>
    <message>
        <source>ビット数:</source>
        <translation>Bit depth:</translation>
    </message>
    <message>
        <source>ピークを揃える:</source>
        <translation>Normalize peak to:</translation>
    </message>
    <message>
        <source>末尾の無音 (-60 dB 未満) を削る</source>
        <translation>Trim trailing silence (below -60 dB)</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Filter 1</source>
        <translation>Filter 1</translation>
    </message>
    <message>
        <source>Filter 2</source>
        <translation>Filter 2</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>メモリが足りません。</source>
        <translation>Not enough memory.</translation>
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
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Plimtoneデータファイルではありません！</source>
        <translation>This is not a Plimtone patch file!</translation>
    </message>
    <message>
        <source>予期しないファイル形式です。</source>
        <translation>Unexpected file format.</translation>
    </message>
    <message>
        <source>ドキュメントを開くことに失敗しました。</source>
        <translation>The patch could not be opened.</translation>
    </message>
    <message>
        <source>Waveﾌｧｲﾙ (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>整数を入力してください。</source>
        <translation>Enter a whole number.</translation>
    </message>
    <message>
        <source>%1 から %2 までの整数を入力してください。</source>
        <translation>Enter a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>%1 を書き出すと、%2 %3 を上書きしてしまいます。バリエーションは書き出しませんでした。</source>
        <translation>Writing %1 would replace %2 %3. No variations were written.</translation>
    </message>
    <message>
        <source>%1 と %2 は同じファイルになります。バリエーションは書き出しませんでした。</source>
        <translation>%1 and %2 would be the same file. No variations were written.</translation>
    </message>
    <message>
        <source>開いているパッチファイル</source>
        <translation>the open patch file</translation>
    </message>
    <message>
        <source>サンプルROM</source>
        <translation>the sample ROM</translation>
    </message>
    <message>
        <source>WaveInのファイル</source>
        <translation>the WaveIn file</translation>
    </message>
    <message>
        <source>ブラウザ起動に失敗しました。</source>
        <translation>The web browser could not be started.</translation>
    </message>
    <message>
        <source>ヘルプのファイルが見つかりません。</source>
        <translation>The manual is not installed.</translation>
    </message>
    <message>
        <source>pl2ファイルの関連付けをしますか？
（連続してファイルから立ち上げると
複数起動してしまいますが。）</source>
        <translation>Open .pl2 files in Plimtone?
(Each file opened from the desktop then starts
another copy of the program.)</translation>
    </message>
    <message>
        <source>%1 を書き出しました</source>
        <translation>Wrote %1</translation>
    </message>
    <message>
        <source>%1 回引き直しても、元の音ともそれまでのバリエーションとも違う音になりませんでした。%2バリエーションは書き出しませんでした。</source>
        <translation>After %1 tries, no new sound differed from the original and the variations before it. %2No variations were written.</translation>
    </message>
    <message>
        <source>マスターの Volume が 0 なので、どう変えても音が出ません。</source>
        <translation>The master Volume is 0, so no change can make a sound. </translation>
    </message>
    <message>
        <source>音を出せませんでした。サウンドサーバーが動いているか、出力デバイスがつながっているかを確かめてください。</source>
        <translation>The sound could not be played. Check that a sound server is running and an output device is connected.</translation>
    </message>
    <message>
        <source>%1 を書き出せませんでした。
%2</source>
        <translation>Could not export %1.
%2</translation>
    </message>
</context>
<context>
    <name>plim::CAboutDlg</name>
    <message>
        <source>Plimtone のﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Plimtone</translation>
    </message>
    <message>
        <source>Plimtone Version 1.0
Copyright (C) Vantrel

効果音を作って、プレビューして、WAVEで保存できます。
このソフトはフリーソフトです。</source>
        <translation>Plimtone Version 1.0
Copyright (C) Vantrel

Make sound effects, preview them and save them as WAV files.
This program is freeware.</translation>
    </message>
    <message>
        <source>Vantrel ホームページ</source>
        <translation>Vantrel Home Page</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>plim::CMainFrame</name>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>pl2ファイルの関連付け(&amp;B)...</source>
        <translation>Associate .pl2 Fi&amp;les...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ランダマイズ(&amp;R)</source>
        <translation>&amp;Randomize</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>オンラインヘルプ(&amp;H)...</source>
        <translation>Online &amp;Help...</translation>
    </message>
    <message>
        <source>Vantrel ホームページ(&amp;C)...</source>
        <translation>Vantrel Home &amp;Page...</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)...</source>
        <translation>&amp;About Plimtone...</translation>
    </message>
    <message>
        <source>最新のファイル</source>
        <translation>Recent Files</translation>
    </message>
</context>
<context>
    <name>plim::CPlimtoneView</name>
    <message>
        <source>Generater1</source>
        <translation>Generator 1</translation>
    </message>
    <message>
        <source>Generater2</source>
        <translation>Generator 2</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Dist</source>
        <translation>Dist</translation>
    </message>
    <message>
        <source>Amp</source>
        <translation>Amp</translation>
    </message>
    <message>
        <source>WaveIn</source>
        <translation>WaveIn</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Rev</source>
        <translation>Rev</translation>
    </message>
    <message>
        <source>→Mix←</source>
        <translation>→Mix←</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>LFO</source>
        <translation>LFO</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>n Times</source>
        <translation>n Times</translation>
    </message>
    <message>
        <source>Sqrt - Pulse</source>
        <translation>Sqrt - Pulse</translation>
    </message>
    <message>
        <source>Mod</source>
        <translation>Mod</translation>
    </message>
    <message>
        <source>1Step IIR</source>
        <translation>1Step IIR</translation>
    </message>
    <message>
        <source>Nazo Filter</source>
        <translation>Nazo Filter</translation>
    </message>
    <message>
        <source>FIR Sweep</source>
        <translation>FIR Sweep</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Turn</source>
        <translation>Turn</translation>
    </message>
    <message>
        <source>InsertEdit</source>
        <translation>InsertEdit</translation>
    </message>
    <message>
        <source>SineFM</source>
        <translation>SineFM</translation>
    </message>
    <message>
        <source>SawFM</source>
        <translation>SawFM</translation>
    </message>
    <message>
        <source>+Z-2</source>
        <translation>+Z-2</translation>
    </message>
    <message>
        <source>-Z-8</source>
        <translation>-Z-8</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>xZ-1</source>
        <translation>xZ-1</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>1bit</source>
        <translation>1bit</translation>
    </message>
    <message>
        <source>Dist :</source>
        <translation>Dist :</translation>
    </message>
    <message>
        <source>Hard - Soft :</source>
        <translation>Hard - Soft :</translation>
    </message>
    <message>
        <source>Long(sec) :</source>
        <translation>Long(sec) :</translation>
    </message>
    <message>
        <source>1 ⇒ 2</source>
        <translation>1 ⇒ 2</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>LpFilter</source>
        <translation>LpFilter</translation>
    </message>
    <message>
        <source>HpFilter</source>
        <translation>HpFilter</translation>
    </message>
    <message>
        <source>InsertG1</source>
        <translation>InsertG1</translation>
    </message>
    <message>
        <source>InsertG2</source>
        <translation>InsertG2</translation>
    </message>
    <message>
        <source>HPF</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>Reso</source>
        <translation>Reso</translation>
    </message>
    <message>
        <source>&amp;PreView</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>&amp;WaveOut</source>
        <translation>&amp;WaveOut</translation>
    </message>
    <message>
        <source>Pitch (%1 ～ %2)</source>
        <translation>Pitch (%1 to %2)</translation>
    </message>
    <message>
        <source>Fine (%1 ～ %2)</source>
        <translation>Fine (%1 to %2)</translation>
    </message>
</context>
<context>
    <name>plim::CRomSelectDlg</name>
    <message>
        <source>ROM</source>
        <translation>ROM</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>plim::CWaveformView</name>
    <message>
        <source>Long: %1 sec</source>
        <translation>Long: %1 sec</translation>
    </message>
    <message>
        <source>プレビューするとここに波形が出ます</source>
        <translation>Preview a sound to see its waveform here</translation>
    </message>
</context>
</TS>
