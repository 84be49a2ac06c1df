// Every text that the plug-in shows or hands to the host.
//
// Wide texts are UTF-16 (this file is UTF-8). Narrow texts are Shift-JIS
// (code page 932) written as bytes, so that the binary holds the same bytes
// whatever the build machine's locale; the Japanese is given beside each.
#pragma once

// The command's name: the caption of the refusal boxes and the second line of
// the description that the host lists.
inline constexpr wchar_t kCommandCaption[] = L"フォルダサイズの計算";
// "フォルダサイズの計算"
inline constexpr char kCommandNameSjis[] =
    "\x83\x74\x83\x48\x83\x8b\x83\x5f\x83\x54\x83\x43\x83\x59\x82\xcc\x8c\x76\x8e\x5a";
// "選択フォルダのサイズをリストに表示します\n"
inline constexpr char kCommandDescriptionSjis[] =
    "\x91\x49\x91\xf0\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xcc\x83\x54\x83\x43\x83\x59"
    "\x82\xf0\x83\x8a\x83\x58\x83\x67\x82\xc9\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\n";

// Refusals of the command.
inline constexpr wchar_t kRefuseFolder[] = L"このフォルダでは計算できません";
inline constexpr wchar_t kRefuseUnknownHost[] = L"不明なNorrinバージョン";
inline constexpr wchar_t kRefuseViewGeneration2[] = L"リストを詳細表示にしてください";
inline constexpr wchar_t kRefuseViewGeneration4[] =
    L"リストを詳細表示にしてください\n(詳細一覧ではありません)";
inline constexpr wchar_t kRefuseViewGeneration5[] =
    L"リストを簡易詳細表示にしてください\n(詳細一覧、詳細ではありません)";
inline constexpr wchar_t kRefuseNoSizeColumn[] = L"サイズ列の取得に失敗しました";
inline constexpr wchar_t kRefuseNothingTargeted[] =
    L"ファイル・フォルダが存在しないか，選択されていません";
// The folder opened, but its items could not be read to their end, twice.
inline constexpr wchar_t kRefuseFolderUnreadable[] = L"フォルダの内容を読み取れませんでした";

// "レジストリが開けませんでした": the host's settings key cannot be opened.
inline constexpr char kRegistryErrorSjis[] =
    "\x83\x8c\x83\x57\x83\x58\x83\x67\x83\x8a\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9"
    "\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// "エラー"
inline constexpr char kRegistryErrorCaptionSjis[] = "\x83\x47\x83\x89\x81\x5b";

// "プログレスダイアログ生成失敗": the progress dialog cannot be created.
inline constexpr char kDialogFailureSjis[] =
    "\x83\x76\x83\x8d\x83\x4f\x83\x8c\x83\x58\x83\x5f\x83\x43\x83\x41\x83\x8d\x83\x4f"
    "\x90\xb6\x90\xac\x8e\xb8\x94\x73";

// The progress dialog's path line once the user has cancelled, while the
// calls still running are waited for.
inline constexpr wchar_t kCancelling[] = L"中止しています…";
// The progress dialog's path line while the run's end writes the rows, which
// nothing can stop.
inline constexpr wchar_t kWritingRows[] = L"結果を書き込んでいます…";

// A size that cannot be shown: the sum was cancelled, or it failed.
inline constexpr wchar_t kSizeCancelled[] = L"中止";
inline constexpr wchar_t kSizeFailed[] = L"失敗";
