<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Электронная почта:</translation>
    </message>
    <message>
        <source>SIte:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>This program allows to manage effects list in TESK PX-10, PX-20, PX-30, Q1, Q1P, Q2 and Q2P</source>
        <translation>Эта программа позволяет управлять списком эффектов в педалях TESK PX-10, PX-20 PX-30, Q1, Q1P, Q2 и Q2P</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
</context>
<context>
    <name>Donate</name>
    <message>
        <source>Bank Card</source>
        <translation>Банковская карта</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Поблагодарить</translation>
    </message>
    <message>
        <source>PayPal</source>
        <translation>PayPal</translation>
    </message>
    <message>
        <source>Yandex.Money</source>
        <translation>Яндекс.Деньги</translation>
    </message>
    <message>
        <source>You can thank the author of the program</source>
        <translation>Вы можете поблагодарить автора программы</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Any of the effects can fit</source>
        <translation>Любой из эффектов поместится в памяти педали</translation>
    </message>
    <message>
        <source>Buffer effect typy open error</source>
        <translation>Ошибка открытия буфера типа эффектов</translation>
    </message>
    <message>
        <source>Buffer open error</source>
        <translation>Ошибка открытия буфера</translation>
    </message>
    <message>
        <source>Can fit only</source>
        <translation>Которые поместятся</translation>
    </message>
    <message>
        <source>Cannot open buffer_out</source>
        <translation>Не удалось открыть буфер: bufer_out</translation>
    </message>
    <message>
        <source>The effects list %1 is not a file.</source>
        <translation>Список эффектов %1 не является файлом.</translation>
    </message>
    <message>
        <source>The effects list %1 is larger than 1 MB and was not loaded.</source>
        <translation>Список эффектов %1 больше 1 МБ и не был загружен.</translation>
    </message>
    <message>
        <source>The effects list %1 holds values other than numbers and true or false and was not loaded.</source>
        <translation>Список эффектов %1 содержит значения, отличные от чисел и true или false, и не был загружен.</translation>
    </message>
    <message>
        <source>It was kept as %1; Stompset starts with an empty list.</source>
        <translation>Он сохранён как %1; Stompset начинает с пустого списка.</translation>
    </message>
    <message>
        <source>The updater template %1 is missing. Copy it from %2, or make a data folder with templates by running
    tesk_demodata --out DIR --templates &quot;%2&quot;</source>
        <translation>Шаблон программы обновления %1 отсутствует. Скопируйте его из %2 или создайте папку данных с шаблонами командой
    tesk_demodata --out DIR --templates &quot;%2&quot;</translation>
    </message>
    <message>
        <source>The updater template %1 is missing. To make a data folder with templates, run
    tesk_demodata --out DIR --templates TEMPLATES
where TEMPLATES is the folder of the updater templates &quot;TESK &lt;model&gt;.ex_&quot; (an installed package has them in share/tesk-pedal-tools/templates).</source>
        <translation>Шаблон программы обновления %1 отсутствует. Чтобы создать папку данных с шаблонами, выполните
    tesk_demodata --out DIR --templates TEMPLATES
где TEMPLATES — папка шаблонов программ обновления «TESK &lt;model&gt;.ex_» (установленный пакет хранит их в share/tesk-pedal-tools/templates).</translation>
    </message>
    <message>
        <source>The template %1 is too short for the %2 updater: it has %3 bytes, and the flash image alone ends past them</source>
        <translation>Шаблон %1 слишком короток для программы обновления %2: в нём %3 байт, а один только образ флеш-памяти кончается дальше</translation>
    </message>
    <message>
        <source>The template %1 is a link that leads nowhere (a broken link or a link loop)</source>
        <translation>Шаблон %1 — ссылка, которая никуда не ведёт (битая ссылка или петля ссылок)</translation>
    </message>
    <message>
        <source>The template %1 is not a regular file</source>
        <translation>Шаблон %1 не является обычным файлом</translation>
    </message>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удалось открыть файл: %1</translation>
    </message>
    <message>
        <source>File is too large: %1</source>
        <translation>Файл слишком велик: %1</translation>
    </message>
    <message>
        <source>Cannot open file: CMN_BASS.TDL</source>
        <translation>Не удалось открыть файл: CMN_BASS.TDL</translation>
    </message>
    <message>
        <source>Cannot open file: CMN_DRV.TDL</source>
        <translation>Не удалось открыть файл: CMN_DRV.TDL</translation>
    </message>
    <message>
        <source>Cannot open file: Tesk_updater.exe</source>
        <translation>Не удалось открыть файл: Tesk_updater.exe</translation>
    </message>
    <message>
        <source>The flash image is damaged and was not written: %1</source>
        <translation>Образ флэш-памяти повреждён и не записан: %1</translation>
    </message>
    <message>
        <source>The template %1 is not a whole updater program: it has no resource table</source>
        <translation>Шаблон %1 не является целой программой обновления: в нём нет таблицы ресурсов</translation>
    </message>
    <message>
        <source>The template %1 is the updater of %2, not of %3</source>
        <translation>Шаблон %1 — программа обновления для %2, а не для %3</translation>
    </message>
    <message>
        <source>The template %1 names no updater build</source>
        <translation>Шаблон %1 не называет сборку программы обновления</translation>
    </message>
    <message>
        <source>The template %1 does not hold the flash image at 0x%2 with %3 bytes</source>
        <translation>В шаблоне %1 нет образа флэш-памяти по адресу 0x%2 размером %3 байт</translation>
    </message>
    <message>
        <source>The template %1 carries no checksum list</source>
        <translation>В шаблоне %1 нет списка контрольных сумм</translation>
    </message>
    <message>
        <source>The template %1 is damaged: image %2 does not match its checksum</source>
        <translation>Шаблон %1 повреждён: образ %2 не совпадает со своей контрольной суммой</translation>
    </message>
    <message>
        <source>Cannot open file: effects_settings.csv</source>
        <translation>Не удалось открыть файл: effects_settings.csv</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Поблагодарить</translation>
    </message>
    <message>
        <source>Effect Types:</source>
        <translation>Типы эффектов:</translation>
    </message>
    <message>
        <source>Effects from StompBox:</source>
        <translation>Эффекты из педалей:</translation>
    </message>
    <message>
        <source>Effects:</source>
        <translation>Эффекты:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>its folder does not exist</source>
        <translation>его папки нет</translation>
    </message>
    <message>
        <source>The effects list %1 could not be saved: %2</source>
        <translation>Не удалось сохранить список эффектов %1: %2</translation>
    </message>
    <message>
        <source>Effects list saved to %1</source>
        <translation>Список эффектов сохранён в %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Фильтры</translation>
    </message>
    <message>
        <source>Flash Fill:</source>
        <translation>Заполнение памяти:</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Memory size is exceeded</source>
        <translation>Превышен размер памяти</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>No selected effects</source>
        <translation>Нет выбраееых эффектов</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ни одной</translation>
    </message>
    <message>
        <source>None</source>
        <comment>no</comment>
        <translation>Ни одного</translation>
    </message>
    <message>
        <source>Not one of the effects does not fit</source>
        <translation>Ни один из эффектов не поместится в памяти педали</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Select StompBox:</source>
        <translation>Выберите педаль:</translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation>Выбрано:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>StompBox</source>
        <translation>Педаль</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Отменить все</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Write Effects</source>
        <translation>Записать эффекты</translation>
    </message>
    <message>
        <source>Write drum samples</source>
        <translation>Записывать ударные</translation>
    </message>
    <message>
        <source>effects list (*.lst)</source>
        <translation>список эффектов (*.lst)</translation>
    </message>
    <message>
        <source>Updater written to %1: %2 effects, %3 blocks</source>
        <translation>Программа обновления записана в %1: эффектов: %2, блоков: %3</translation>
    </message>
    <message>
        <source>These lines of effects_settings.csv were skipped:</source>
        <translation>Эти строки файла effects_settings.csv пропущены:</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>и ещё %1</translation>
    </message>
    <message>
        <source>it holds a NUL character</source>
        <translation>в ней есть символ NUL</translation>
    </message>
    <message>
        <source>it has fewer than 14 fields</source>
        <translation>в ней меньше 14 полей</translation>
    </message>
    <message>
        <source>its key is not a decimal number</source>
        <translation>её ключ не десятичное число</translation>
    </message>
    <message>
        <source>its type is not a hexadecimal number</source>
        <translation>её тип не шестнадцатеричное число</translation>
    </message>
    <message>
        <source>its key is used by an earlier line</source>
        <translation>её ключ уже занят строкой выше</translation>
    </message>
    <message>
        <source>its module name &quot;%1&quot; cannot stand in the pedal&apos;s effect list</source>
        <translation>имя её модуля «%1» не может стоять в списке эффектов педали</translation>
    </message>
    <message>
        <source>its module name &quot;%1&quot; is that of a common library</source>
        <translation>имя её модуля «%1» — имя общей библиотеки</translation>
    </message>
    <message>
        <source>its module name is empty</source>
        <translation>имя её модуля пусто</translation>
    </message>
    <message>
        <source>its module name &quot;%1&quot; names a file outside its folder</source>
        <translation>имя её модуля «%1» указывает на файл вне его папки</translation>
    </message>
    <message>
        <source>its module name &quot;%1&quot; is longer than the 12 bytes the pedal keeps</source>
        <translation>имя её модуля «%1» длиннее 12 байт, которые хранит педаль</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Default StompBox:</source>
        <translation>Педаль по умолчанию:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Show columns:</source>
        <translation>Показывать столбцы:</translation>
    </message>
    <message>
        <source>Start effects list:</source>
        <translation>Список эффектов при старте:</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>пустой</translation>
    </message>
    <message>
        <source>last edited</source>
        <translation>последний отредактированный</translation>
    </message>
    <message>
        <source>last selected</source>
        <translation>последняя выбранная</translation>
    </message>
</context>
</TS>
