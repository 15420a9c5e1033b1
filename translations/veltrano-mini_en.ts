<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Controls</name>
    <message>
        <source>Datoteka „%1” nije snimljena: %2</source>
        <translation>The file “%1” was not saved: %2</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan</source>
        <translation>Device not present</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation>The device is not present.</translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja.</source>
        <translation>No answer from the device.</translation>
    </message>
    <message>
        <source>
Upisano: %1.</source>
        <translation>
Written: %1.</translation>
    </message>
    <message>
        <source>ništa</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>
Poslato, nije potvrđeno: %1.</source>
        <translation>
Sent, not confirmed: %1.</translation>
    </message>
    <message>
        <source>
Nije poslato: %1.</source>
        <translation>
Not sent: %1.</translation>
    </message>
    <message>
        <source>Slovo „%1” uređaj ne može da sačuva.</source>
        <translation>The device cannot keep the letter “%1”.</translation>
    </message>
    <message>
        <source>Uređaj ne može da sačuva neka slova. Upisati ovako?</source>
        <translation>The device cannot keep some of the letters. Write it like this?</translation>
    </message>
    <message>
        <source>Zamena slova</source>
        <translation>Letters replaced</translation>
    </message>
    <message>
        <source>%1: „%2” → „%3”</source>
        <translation>%1: “%2” → “%3”</translation>
    </message>
    <message>
        <source>„%1” bi se upisalo kao „%2”, %3 znakova, a staje najviše %4.</source>
        <translation>“%1” would be written as “%2”, %3 characters, but at most %4 fit.</translation>
    </message>
    <message>
        <source>Sačuvano u %1: %2</source>
        <translation>Saved at %1: %2</translation>
    </message>
    <message>
        <source>Nije moguće na fajlu</source>
        <translation>Not possible on a file</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>Uređaj nije zadržao upisanu vrednost: %1.
Upisano: %2.</source>
        <translation>The device did not keep the value written: %1.
Written: %2.</translation>
    </message>
    <message>
        <source>Upisano i provereno u %1.</source>
        <translation>Written and read back at %1.</translation>
    </message>
    <message>
        <source>Upisano i potvrđeno u %1.</source>
        <translation>Written and confirmed at %1.</translation>
    </message>
</context>
<context>
    <name>CsvRecorder</name>
    <message>
        <source>CSV se ne može snimiti u %1: to nije obična datoteka.</source>
        <translation>Cannot record the CSV in %1: it is not a regular file.</translation>
    </message>
    <message>
        <source>CSV se ne može snimiti u %1: %2</source>
        <translation>Cannot record the CSV in %1: %2</translation>
    </message>
    <message>
        <source>datoteka više ne postoji.</source>
        <translation>the file no longer exists.</translation>
    </message>
    <message>
        <source>Snimanje CSV-a u %1 je prekinuto: %2</source>
        <translation>Recording the CSV in %1 stopped: %2</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Sačuvaj</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Odbaci</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Otkaži</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)</source>
        <translation>Settings (*.vmset.json *.json);;All files (*)</translation>
    </message>
</context>
<context>
    <name>ReadWatchdog</name>
    <message>
        <source>pročitano %1 od %2 %3</source>
        <translation>read %1 of %2 %3</translation>
    </message>
</context>
<context>
    <name>SettingNames</name>
    <message>
        <source>znak U+0000 uređaj ne može da sačuva</source>
        <translation>the device cannot keep the character U+0000</translation>
    </message>
    <message>
        <source>slovo „%1” uređaj ne može da sačuva</source>
        <translation>the device cannot keep the letter “%1”</translation>
    </message>
    <message>
        <source>%1 znakova, najviše %2</source>
        <translation>%1 characters, at most %2</translation>
    </message>
    <message>
        <source>%1 nije u granicama od %2 do %3</source>
        <translation>%1 is not within %2 to %3</translation>
    </message>
    <message>
        <source>mora biti manje od: %1</source>
        <translation>must be below: %1</translation>
    </message>
    <message>
        <source>vrednost uređaj ne može da primi</source>
        <translation>the device cannot take the value</translation>
    </message>
</context>
<context>
    <name>SettingsTable</name>
    <message>
        <source>broj</source>
        <translation>number</translation>
    </message>
    <message>
        <source>napomena</source>
        <translation>note</translation>
    </message>
    <message>
        <source>aktivan</source>
        <translation>active</translation>
    </message>
    <message>
        <source>opseg maksimum</source>
        <translation>range maximum</translation>
    </message>
    <message>
        <source>opseg minimum</source>
        <translation>range minimum</translation>
    </message>
    <message>
        <source>vreme ponavljanja [minuta]</source>
        <translation>repeat time [minutes]</translation>
    </message>
    <message>
        <source>ukupno SMS-ova</source>
        <translation>SMS in total</translation>
    </message>
    <message>
        <source>alarm uključen</source>
        <translation>alarm on</translation>
    </message>
    <message>
        <source>korisnički SMS</source>
        <translation>own SMS texts</translation>
    </message>
    <message>
        <source>triger</source>
        <translation>trigger</translation>
    </message>
    <message>
        <source>kašnjenje detekcije [x100ms]</source>
        <translation>detection delay [x100 ms]</translation>
    </message>
    <message>
        <source>koeficijent K</source>
        <translation>coefficient K</translation>
    </message>
    <message>
        <source>koeficijent N</source>
        <translation>coefficient N</translation>
    </message>
    <message>
        <source>AD offset</source>
        <translation>AD offset</translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation>Voltage output</translation>
    </message>
    <message>
        <source>GSM broj</source>
        <translation>GSM number</translation>
    </message>
    <message>
        <source>Imenik</source>
        <translation>Phonebook</translation>
    </message>
    <message>
        <source>SMS tekst</source>
        <translation>SMS text</translation>
    </message>
    <message>
        <source>Analogni alarm</source>
        <translation>Analog alarm</translation>
    </message>
    <message>
        <source>Digitalni ulazi</source>
        <translation>Digital inputs</translation>
    </message>
    <message>
        <source>Digitalni ulaz</source>
        <translation>Digital input</translation>
    </message>
    <message>
        <source>Analogni ulazi</source>
        <translation>Analog inputs</translation>
    </message>
    <message>
        <source>Analogni ulaz</source>
        <translation>Analog input</translation>
    </message>
    <message>
        <source>Period releja</source>
        <translation>Relay period</translation>
    </message>
    <message>
        <source>Call funkcija</source>
        <translation>Call function</translation>
    </message>
    <message>
        <source>ulaz 1, uzlazna ivica</source>
        <translation>input 1, rising edge</translation>
    </message>
    <message>
        <source>ulaz 2, uzlazna ivica</source>
        <translation>input 2, rising edge</translation>
    </message>
    <message>
        <source>ulaz 3, uzlazna ivica</source>
        <translation>input 3, rising edge</translation>
    </message>
    <message>
        <source>ulaz 1, silazna ivica</source>
        <translation>input 1, falling edge</translation>
    </message>
    <message>
        <source>ulaz 2, silazna ivica</source>
        <translation>input 2, falling edge</translation>
    </message>
    <message>
        <source>ulaz 3, silazna ivica</source>
        <translation>input 3, falling edge</translation>
    </message>
    <message>
        <source>analogni ulaz</source>
        <translation>analog input</translation>
    </message>
    <message>
        <source>alarm maksimum</source>
        <translation>alarm maximum</translation>
    </message>
    <message>
        <source>alarm minimum</source>
        <translation>alarm minimum</translation>
    </message>
</context>
<context>
    <name>StateTexts</name>
    <message>
        <source>NOT_REGISTERED</source>
        <translation>NOT REGISTERED</translation>
    </message>
    <message>
        <source>HOME_NETWORK</source>
        <translation>HOME NETWORK</translation>
    </message>
    <message>
        <source>ROAMING_NETWORK</source>
        <translation>ROAMING</translation>
    </message>
    <message>
        <source>SEARCHING...</source>
        <translation>SEARCHING…</translation>
    </message>
    <message>
        <source>UNDEFINED!?</source>
        <translation>UNKNOWN!?</translation>
    </message>
    <message>
        <source>AKTIVAN</source>
        <translation>ACTIVE</translation>
    </message>
    <message>
        <source>NEAKTIVAN</source>
        <translation>INACTIVE</translation>
    </message>
</context>
<context>
    <name>vms::app::LanguageSwitch</name>
    <message>
        <source>VeltranoMini Setup</source>
        <translation>Veltrano Mini Setup</translation>
    </message>
</context>
<context>
    <name>vms::app::RehearsalMenu</name>
    <message>
        <source>&amp;Simulacija</source>
        <translation>&amp;Simulation</translation>
    </message>
    <message>
        <source>Ispravan uređaj</source>
        <translation>Sound device</translation>
    </message>
    <message>
        <source>Spor uređaj (odgovara posle %1 ms)</source>
        <translation>Slow device (answers after %1 ms)</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara</source>
        <translation>Device not answering</translation>
    </message>
    <message>
        <source>Izvuci uređaj</source>
        <translation>Unplug the device</translation>
    </message>
    <message>
        <source>Priključi uređaj</source>
        <translation>Plug the device in</translation>
    </message>
</context>
<context>
    <name>vms::windows::ReadWatchdog</name>
    <message>
        <source>Uređaj je izvučen: </source>
        <translation>The device was unplugged: </translation>
    </message>
    <message>
        <source>Uređaj je promenjen: </source>
        <translation>Another device came into use: </translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja: </source>
        <translation>No answer from the device: </translation>
    </message>
</context>
<context>
    <name>vms::windows::SingleRead</name>
    <message>
        <source>podešavanja nisu pročitana.</source>
        <translation>the settings were not read.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TInfoForm</name>
    <message>
        <source>HID Device Info</source>
        <translation>HID device information</translation>
    </message>
    <message>
        <source>Vendor name:</source>
        <translation>Vendor:</translation>
    </message>
    <message>
        <source>Product name:</source>
        <translation>Product:</translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Strings</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>VID:</source>
        <translation>VID:</translation>
    </message>
    <message>
        <source>PID:</source>
        <translation>PID:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Report Length</source>
        <translation>Report length</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Input:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>Feature:</source>
        <translation>Feature:</translation>
    </message>
    <message>
        <source>NOTE: All values is in HEX format</source>
        <translation>NOTE: all values are in hexadecimal</translation>
    </message>
</context>
<context>
    <name>vms::windows::TMainForm</name>
    <message>
        <source>Veltrano Mini Setup</source>
        <translation>Veltrano Mini Setup</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Uređaj</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Uređaj: </source>
        <translation>Device: </translation>
    </message>
    <message>
        <source>nije izabran</source>
        <translation>none chosen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Tx/Rx:</source>
        <translation>Tx/Rx:</translation>
    </message>
    <message>
        <source>&amp;Fajl</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja…</source>
        <translation>Open a file without a device…</translation>
    </message>
    <message>
        <source>Sačuvaj fajl</source>
        <translation>Save the file</translation>
    </message>
    <message>
        <source>Sačuvaj kao…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>Zatvori fajl</source>
        <translation>Close the file</translation>
    </message>
    <message>
        <source>Sačekajte da se završi radnja sa fajlom podešavanja.</source>
        <translation>Wait until the action with the settings file has ended.</translation>
    </message>
    <message>
        <source>Izmene u fajlu „%1” nisu sačuvane.</source>
        <translation>The changes in the file “%1” are not saved.</translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja</source>
        <translation>Open a file without a device</translation>
    </message>
    <message>
        <source>Fajl „%1” nije otvoren: %2</source>
        <translation>The file “%1” was not opened: %2</translation>
    </message>
    <message>
        <source>Sačuvaj kao</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Fajl „%1” nije sačuvan: %2

Izmene su i dalje u prozorima, nesačuvane.</source>
        <translation>The file “%1” was not saved: %2

The changes are still in the windows, not saved.</translation>
    </message>
    <message>
        <source>Fajl: </source>
        <translation>File: </translation>
    </message>
    <message>
        <source>(bez serijskog broja)</source>
        <translation>(no serial number)</translation>
    </message>
    <message>
        <source> — nedostupan</source>
        <translation> — not accessible</translation>
    </message>
    <message>
        <source>Uređaj se ne može promeniti dok radnja sa fajlom podešavanja traje.</source>
        <translation>The device cannot be changed while an action with a settings file runs.</translation>
    </message>
    <message>
        <source>Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).

Da bi alat mogao da ga koristi:
1. instalirajte udev pravilo iz README-a (packaging/70-veltrano-mini.rules) i ponovo učitajte udev;
2. izvucite uređaj i ponovo ga priključite;
3. pokrenite alat iz sesije prijavljene za ovim računarom, ne preko udaljene veze.</source>
        <translation>The device “%1” is plugged in, but this user cannot open it (%2).

For the tool to use it:
1. install the udev rule from the README (packaging/70-veltrano-mini.rules) and reload udev;
2. unplug the device and plug it in again;
3. start the tool from a session logged in at this computer, not over a remote connection.</translation>
    </message>
    <message>
        <source>GSM Signal [RSSI: %1]</source>
        <translation>GSM signal [RSSI: %1]</translation>
    </message>
    <message>
        <source>Ukljucena</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Iskljucena</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Nema odgovora iz uredjaja!</source>
        <translation>No answer from the device!</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>GSM Signal [00]:</source>
        <translation>GSM signal [00]:</translation>
    </message>
    <message>
        <source>Network State</source>
        <translation>Network state</translation>
    </message>
    <message>
        <source>CALL FUNKCIJA</source>
        <translation>CALL FUNCTION</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Broj Telefona:</source>
        <translation>Phone number:</translation>
    </message>
    <message>
        <source>DIGITALNI ULAZI/IZLAZI</source>
        <translation>DIGITAL INPUTS/OUTPUTS</translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation>Input 1</translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation>Input 2</translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation>Input 3</translation>
    </message>
    <message>
        <source>RELEJNI IZLAZ</source>
        <translation>RELAY OUTPUT</translation>
    </message>
    <message>
        <source>Togle</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>ANALOGNI ULAZI</source>
        <translation>ANALOG INPUTS</translation>
    </message>
    <message>
        <source>ADKanal1:</source>
        <translation>AD channel 1:</translation>
    </message>
    <message>
        <source>ADKanal2:</source>
        <translation>AD channel 2:</translation>
    </message>
    <message>
        <source>ADRaw vrednost</source>
        <translation>Raw AD value</translation>
    </message>
    <message>
        <source>Kalkulisana AD Vrednost</source>
        <translation>Calculated AD value</translation>
    </message>
    <message>
        <source>STATISTIKA</source>
        <translation>STATISTICS</translation>
    </message>
    <message>
        <source>SMSa Poslato:</source>
        <translation>SMS sent:</translation>
    </message>
    <message>
        <source>SMSa Primljeno:</source>
        <translation>SMS received:</translation>
    </message>
    <message>
        <source>Tx/Rx: %1/%2</source>
        <translation>Tx/Rx: %1/%2</translation>
    </message>
    <message>
        <source>Call Imenik</source>
        <translation>Call phonebook</translation>
    </message>
    <message>
        <source>Izlazi</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Memorija</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>GSM Brojevi</source>
        <translation>GSM numbers</translation>
    </message>
    <message>
        <source>AD Ulazi</source>
        <translation>AD inputs</translation>
    </message>
    <message>
        <source>Alarmi</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Go Bootloader</source>
        <translation>Start the bootloader</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>HID Info</source>
        <translation>HID information</translation>
    </message>
    <message>
        <source>Firmware Info</source>
        <translation>Firmware information</translation>
    </message>
    <message>
        <source>Get Status</source>
        <translation>Read the status</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Fajl: %1 — bez uređaja</source>
        <translation>File: %1 — no device</translation>
    </message>
    <message>
        <source>Uredjaj prisutan</source>
        <translation>Device present</translation>
    </message>
    <message>
        <source>Uredjaj ne odgovara</source>
        <translation>Device not answering</translation>
    </message>
    <message>
        <source>Uređaj prisutan, ali nedostupan</source>
        <translation>Device present, but not accessible</translation>
    </message>
    <message>
        <source>Uredjaj NIJE prisutan</source>
        <translation>Device NOT present</translation>
    </message>
    <message>
        <source>Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.</source>
        <translation>Reading the memory failed; please start the read again.</translation>
    </message>
    <message>
        <source>Da li zelite da obrisete brojace?</source>
        <translation>Clear the counters?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Da li zaista zelite da pokrenete BOOT mod na uredjaju? Ovaj mod je potreban samo pri nadogradnji firmware-a uredjaja!</source>
        <translation>Really start the device in its bootloader? It is needed only to update the device’s firmware!</translation>
    </message>
    <message>
        <source>Save History</source>
        <translation>Save the history</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*.*)</source>
        <translation>Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>Izlaz</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;Pomoć</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmADSettings</name>
    <message>
        <source>AD Podešavanja</source>
        <translation>AD input settings</translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation>Voltage output</translation>
    </message>
    <message>
        <source>AD Kanal 1</source>
        <translation>AD channel 1</translation>
    </message>
    <message>
        <source>AD Offset</source>
        <translation>AD offset</translation>
    </message>
    <message>
        <source>Koeficijent K</source>
        <translation>Coefficient K</translation>
    </message>
    <message>
        <source>Koeficijent N</source>
        <translation>Coefficient N</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Snimi</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Zerro</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>Full Scale</source>
        <translation>Full scale</translation>
    </message>
    <message>
        <source>Vrednost pri FS:</source>
        <translation>Value at full scale:</translation>
    </message>
    <message>
        <source>Izračunaj parametre</source>
        <translation>Calculate the coefficients</translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation>AD channel 2</translation>
    </message>
    <message>
        <source>Napomene: </source>
        <translation>Notes: </translation>
    </message>
    <message>
        <source>Za K i N koeficijente Maximalno 3 decimale</source>
        <translation>K and N take at most 3 decimals</translation>
    </message>
    <message>
        <source>Za K i N maximalna vrednost moze biti 200.00</source>
        <translation>K and N are at most 200.00</translation>
    </message>
    <message>
        <source>SMS poruka moze sadrzati max 30 karaktera</source>
        <translation>An SMS text has at most 30 characters</translation>
    </message>
    <message>
        <source>Text SMS poruke za analogni ulaz:</source>
        <translation>SMS text for the analog input:</translation>
    </message>
    <message>
        <source>Pročitaj SMS</source>
        <translation>Read the SMS</translation>
    </message>
    <message>
        <source>Upiši SMS</source>
        <translation>Write the SMS</translation>
    </message>
    <message>
        <source>Koeficijent K (kanal 2)</source>
        <translation>Coefficient K (channel 2)</translation>
    </message>
    <message>
        <source>Koeficijent N (kanal 2)</source>
        <translation>Coefficient N (channel 2)</translation>
    </message>
    <message>
        <source>AD Offset (kanal 2)</source>
        <translation>AD offset (channel 2)</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Floating point overflow</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmAbout</name>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Zatvori</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Verzija %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Licenca: vlasnički program, sva prava zadržana.</source>
        <translation>Licence: proprietary, all rights reserved.</translation>
    </message>
    <message>
        <source>Uputstvo: %1</source>
        <translation>Manual: %1</translation>
    </message>
    <message>
        <source>(nije instalirano)</source>
        <translation>(not installed)</translation>
    </message>
    <message>
        <source>Man stranice (man veltrano-mini-setup, man veltrano-mini-cli):</source>
        <translation>Man pages (man veltrano-mini-setup, man veltrano-mini-cli):</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmAlarmi</name>
    <message>
        <source>Podešavanje alarmnih parametara</source>
        <translation>Alarm settings</translation>
    </message>
    <message>
        <source>Analog Kanal 1</source>
        <translation>Analog channel 1</translation>
    </message>
    <message>
        <source>Opseg Maximum</source>
        <translation>Range maximum</translation>
    </message>
    <message>
        <source>Opseg Minimum</source>
        <translation>Range minimum</translation>
    </message>
    <message>
        <source>Vreme ponavljanja [minuta]</source>
        <translation>Repeat time [minutes]</translation>
    </message>
    <message>
        <source>Ukupno SMS-ova</source>
        <translation>SMS in total</translation>
    </message>
    <message>
        <source>Alarm Uključen</source>
        <translation>Alarm on</translation>
    </message>
    <message>
        <source>Koristi Korisnički SMS</source>
        <translation>Use own SMS texts</translation>
    </message>
    <message>
        <source>Ukoliko je cekiran, omogucava slanje poruka pri prekoracenju MAX i podkoracenju MIN opsega. Salju se ispod upisane SMS poruke na ove alarme. Nema obavestavanja kada dodje do normalizacije.</source>
        <translation>When ticked, an SMS goes out when the value rises above the range maximum or falls below its minimum: the texts written below for these alarms. A return into the range is not reported.</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation>AD channel 2</translation>
    </message>
    <message>
        <source>SMS za Maximum</source>
        <translation>SMS for the maximum</translation>
    </message>
    <message>
        <source>SMS za Minimum</source>
        <translation>SMS for the minimum</translation>
    </message>
    <message>
        <source>Pročitaj SMSs</source>
        <translation>Read the SMS texts</translation>
    </message>
    <message>
        <source>Upiši SMSs</source>
        <translation>Write the SMS texts</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN1</source>
        <translation>DIN1 detection delay</translation>
    </message>
    <message>
        <source>x100ms</source>
        <translation>x100 ms</translation>
    </message>
    <message>
        <source>DIN1 Triger</source>
        <translation>DIN1 trigger</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN2</source>
        <translation>DIN2 detection delay</translation>
    </message>
    <message>
        <source>DIN2 Triger</source>
        <translation>DIN2 trigger</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN3</source>
        <translation>DIN3 detection delay</translation>
    </message>
    <message>
        <source>DIN3 Triger</source>
        <translation>DIN3 trigger</translation>
    </message>
    <message>
        <source>Pročitaj </source>
        <translation>Read</translation>
    </message>
    <message>
        <source>PODEŠAVANJE SMS PORUKA DIGITALNIH ULAZA</source>
        <translation>SMS TEXTS OF THE DIGITAL INPUTS</translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 SILAZNA IVICA</source>
        <translation>Digital input 1, FALLING EDGE</translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 SILAZNA IVICA</source>
        <translation>Digital input 2, FALLING EDGE</translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 SILAZNA IVICA</source>
        <translation>Digital input 3, FALLING EDGE</translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 UZLAZNA IVICA</source>
        <translation>Digital input 1, RISING EDGE</translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 UZLAZNA IVICA</source>
        <translation>Digital input 2, RISING EDGE</translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 UZLAZNA IVICA</source>
        <translation>Digital input 3, RISING EDGE</translation>
    </message>
    <message>
        <source>Napomena: Sve poruke mogu imati max 30 karaktera</source>
        <translation>Note: each text has at most 30 characters</translation>
    </message>
    <message>
        <source>Vreme ponavljanja</source>
        <translation>Repeat time</translation>
    </message>
    <message>
        <source>Maximalna vrednost mora biti VECA od Minimalne!</source>
        <translation>The maximum must be GREATER than the minimum!</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN%1</source>
        <translation>DIN%1 detection delay</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>one</comment>
        <translation>text</translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>few</comment>
        <translation>texts</translation>
    </message>
    <message>
        <source>poruka</source>
        <comment>many</comment>
        <translation>texts</translation>
    </message>
    <message>
        <source>SMS za analogni ulaz</source>
        <translation>SMS for the analog input</translation>
    </message>
    <message>
        <source>SMS poruka</source>
        <translation>SMS text</translation>
    </message>
    <message>
        <source> Poruke nisu upisane.</source>
        <translation> The texts were not written.</translation>
    </message>
    <message>
        <source>SMS poruka „%1” sadrži znak „%2” koji uređaj ne podržava. Poruke nisu upisane.</source>
        <translation>The SMS text “%1” holds the character “%2”, which the device cannot keep. The texts were not written.</translation>
    </message>
    <message>
        <source>Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst za: %1.</source>
        <translation>An empty text is not sent: the device still keeps its old text for: %1.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmCallPhonebook</name>
    <message>
        <source>%1 može imati najviše %2 znakova. Zapis nije upisan.</source>
        <translation>%1 takes at most %2 characters. The record was not written.</translation>
    </message>
    <message>
        <source>%1 sadrži znak „%2” koji uređaj ne podržava. Zapis nije upisan.</source>
        <translation>%1 holds the character “%2”, which the device cannot keep. The record was not written.</translation>
    </message>
    <message>
        <source>Call Numbers Phonebook</source>
        <translation>Call phonebook</translation>
    </message>
    <message>
        <source>Uključi Call funkciju</source>
        <translation>Turn the call function on</translation>
    </message>
    <message>
        <source>Isključi Call funkciju</source>
        <translation>Turn the call function off</translation>
    </message>
    <message>
        <source>Imenik je dostupan dok je Call funkcija uključena.</source>
        <translation>The phonebook is there while the call function is on.</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>one</comment>
        <translation>record</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>few</comment>
        <translation>records</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>many</comment>
        <translation>records</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Polje za upis:</source>
        <translation>Record number:</translation>
    </message>
    <message>
        <source>Aktivan</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Broj telefona:</source>
        <translation>Phone number:</translation>
    </message>
    <message>
        <source>Max 15 chars</source>
        <translation>At most 15 characters</translation>
    </message>
    <message>
        <source>Napomena:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Max 6 chars</source>
        <translation>At most 6 characters</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Broj telefona</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Napomena</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Polje za upis je prazno: izaberite red u tabeli.</source>
        <translation>The record number is empty: choose a row in the table.</translation>
    </message>
    <message>
        <source>Broj zapisa mora biti od 1 do %1.</source>
        <translation>The record number must be from 1 to %1.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmDebug</name>
    <message>
        <source>Debug</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>Send Test SMS to ALL</source>
        <translation>Send a test SMS to all</translation>
    </message>
    <message>
        <source>Na sve upisane brojeve telefona salje TEST SMS poruku</source>
        <translation>Sends a test SMS to every phone number written in the device</translation>
    </message>
    <message>
        <source>Da li zaista zelite da posaljete na sve upisane brojeve TEST SMS poruku?</source>
        <translation>Really send a test SMS to every number written in the device?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmGSMNumbers</name>
    <message>
        <source>GSM Numbers</source>
        <translation>GSM numbers</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>broja</source>
        <comment>one</comment>
        <translation>number</translation>
    </message>
    <message>
        <source>broja</source>
        <comment>few</comment>
        <translation>numbers</translation>
    </message>
    <message>
        <source>brojeva</source>
        <comment>many</comment>
        <translation>numbers</translation>
    </message>
    <message>
        <source>GSM Broj %1:</source>
        <translation>GSM number %1:</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>GSM Broj %1</source>
        <translation>GSM number %1</translation>
    </message>
    <message>
        <source> Brojevi nisu upisani.</source>
        <translation> The numbers were not written.</translation>
    </message>
    <message>
        <source>GSM broj %1 sadrži znak „%2” koji uređaj ne podržava. Brojevi nisu upisani.</source>
        <translation>GSM number %1 holds the character “%2”, which the device cannot keep. The numbers were not written.</translation>
    </message>
    <message>
        <source>Nijedan broj nije pročitan, pa nijedan nije upisan: prvo pročitajte brojeve.</source>
        <translation>No number was read, so none was written: read the numbers first.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmIzlazi</name>
    <message>
        <source>Podešavanje izlaza</source>
        <translation>Output settings</translation>
    </message>
    <message>
        <source>Podešavanje držanja releja u puls modu:</source>
        <translation>Relay pulse length:</translation>
    </message>
    <message>
        <source>x 100ms</source>
        <translation>x 100 ms</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Period mora biti u granicama od 1 do 250!</source>
        <translation>The period must be from 1 to 250!</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmMemory</name>
    <message>
        <source>Izvrsenjem ove komande SVI podaci i podesavanja iz uredjaja BICE OBRISANI. Da li zaista zelite da izvrsite ovu komandu?</source>
        <translation>This ERASES ALL data and settings of the device. Really go on?</translation>
    </message>
    <message>
        <source>Formatiranje memorije je inicirano. Molimo da sacekate okvirno 1 minut. U toku formatiranja USB konekcija bice izgubljena, kada se formatiranje zavrsi konekcija ce biti obnovljena.</source>
        <translation>Erasing the memory has started. Wait about 1 minute. The USB connection drops while the memory is erased and comes back when it is done.</translation>
    </message>
    <message>
        <source>Memory workbench</source>
        <translation>Device memory</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Save BIN</source>
        <translation>Save BIN</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Format Memory</source>
        <translation>Erase the memory</translation>
    </message>
    <message>
        <source>BIN Files (*.bin);;All Files (*.*)</source>
        <translation>BIN files (*.bin);;All files (*.*)</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Adresa %1 (%2)</source>
        <translation>Address %1 (%2)</translation>
    </message>
    <message>
        <source>Prvo pročitajte celu memoriju uređaja.</source>
        <translation>Read the whole memory of the device first.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmSettingsFile</name>
    <message>
        <source>da</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>no</translation>
    </message>
    <message>
        <source>%1 — uređaj %2, fajl %3</source>
        <translation>%1 — device %2, file %3</translation>
    </message>
    <message>
        <source> (prazan SMS tekst se ne može upisati)</source>
        <translation> (an empty SMS text cannot be written)</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1).</source>
        <translation>The device does not match the file (differences: %1).</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1; prazni SMS tekstovi koji se ne mogu upisati: %2).</source>
        <translation>The device does not match the file (differences: %1; empty SMS texts that cannot be written: %2).</translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Sačuvaj u fajl…</source>
        <translation>Save to a file…</translation>
    </message>
    <message>
        <source>Upiši iz fajla…</source>
        <translation>Write from a file…</translation>
    </message>
    <message>
        <source>Uporedi sa fajlom…</source>
        <translation>Compare with a file…</translation>
    </message>
    <message>
        <source>Upiši sve</source>
        <translation>Write all</translation>
    </message>
    <message>
        <source>Upisuje sve stavke iz fajla, ne samo razlike.</source>
        <translation>Writes every item of the file, not only the differences.</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Upiši iz fajla</source>
        <translation>Write from a file</translation>
    </message>
    <message>
        <source>Uporedi sa fajlom</source>
        <translation>Compare with a file</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation>The device is not present.</translation>
    </message>
    <message>
        <source>Prekinuto.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>Uređaj je isključen.</source>
        <translation>The device was unplugged.</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara (%1).</source>
        <translation>The device does not answer (%1).</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara.</source>
        <translation>The device does not answer.</translation>
    </message>
    <message>
        <source>Pročitano iz uređaja: %1 od %2 stavki.</source>
        <translation>Read from the device: %1 of %2 items.</translation>
    </message>
    <message>
        <source>Fajl nije sačuvan.</source>
        <translation>The file was not saved.</translation>
    </message>
    <message>
        <source>Ništa nije upisano.</source>
        <translation>Nothing was written.</translation>
    </message>
    <message>
        <source>Nije poznato da li uređaj odgovara fajlu.</source>
        <translation>It is not known whether the device matches the file.</translation>
    </message>
    <message>
        <source>Pročitana su sva podešavanja uređaja %1 %2.</source>
        <translation>All settings of the device %1 %2 were read.</translation>
    </message>
    <message>
        <source>Sačuvaj u fajl</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>Čuvanje je otkazano: fajl nije sačuvan.</source>
        <translation>Saving was cancelled: the file was not saved.</translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije sačuvan: %2</source>
        <translation>The file “%1” was not saved: %2</translation>
    </message>
    <message>
        <source>Sačuvano u fajl &quot;%1&quot;; fajl odgovara uređaju.</source>
        <translation>Saved to the file “%1”; the file matches the device.</translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije ispravan: %2</source>
        <translation>The file “%1” is not valid: %2</translation>
    </message>
    <message>
        <source>Ništa nije poslato uređaju.</source>
        <translation>Nothing was sent to the device.</translation>
    </message>
    <message>
        <source>Fajl: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>Sačuvan sa: %1, serijski broj %2, firmware %3, %4</source>
        <translation>Saved from: %1, serial number %2, firmware %3, %4</translation>
    </message>
    <message>
        <source>drugog uređaja (%1, a ovaj je %2)</source>
        <translation>another device (%1, and this one is %2)</translation>
    </message>
    <message>
        <source>drugog firmware-a (%1, a ovaj ima %2)</source>
        <translation>another firmware (%1, and this one has %2)</translation>
    </message>
    <message>
        <source>Napomena: fajl je sačuvan sa %1.</source>
        <translation>Note: the file was saved from %1.</translation>
    </message>
    <message>
        <source> i </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Uređaj odgovara fajlu.</source>
        <translation>The device matches the file.</translation>
    </message>
    <message>
        <source>Nema razlika: uređaj već odgovara fajlu.</source>
        <translation>No differences: the device already matches the file.</translation>
    </message>
    <message>
        <source>U uređaj će biti upisane sve stavke iz fajla (%1).</source>
        <translation>Every item of the file (%1) will be written to the device.</translation>
    </message>
    <message>
        <source>U uređaj će biti upisano stavki: %1.</source>
        <translation>Items to be written to the device: %1.</translation>
    </message>
    <message>
        <source>

Razlike (uređaj / fajl):</source>
        <translation>

Differences (device / file):</translation>
    </message>
    <message>
        <source>
… i još %1</source>
        <translation>
… and %1 more</translation>
    </message>
    <message>
        <source>

Nastaviti?</source>
        <translation>

Go on?</translation>
    </message>
    <message>
        <source>Upis je otkazan: ništa nije upisano.</source>
        <translation>Writing was cancelled: nothing was written.</translation>
    </message>
    <message>
        <source>Uređaj je isključen: ništa nije upisano.</source>
        <translation>The device was unplugged: nothing was written.</translation>
    </message>
    <message>
        <source>Upis u uređaj:</source>
        <translation>Writing to the device:</translation>
    </message>
    <message>
        <source>%1: upisano i provereno</source>
        <translation>%1: written and checked</translation>
    </message>
    <message>
        <source>%1: upisano, ali uređaj je zadržao drugu vrednost</source>
        <translation>%1: written, but the device kept another value</translation>
    </message>
    <message>
        <source>%1: upisano, nije provereno</source>
        <translation>%1: written, not checked</translation>
    </message>
    <message>
        <source>%1: poslato, nije provereno</source>
        <translation>%1: sent, not checked</translation>
    </message>
    <message>
        <source>%1: nije upisano — prazan SMS tekst se ne može upisati</source>
        <translation>%1: not written — an empty SMS text cannot be written</translation>
    </message>
    <message>
        <source>%1: prazan u fajlu i u uređaju, nije slat</source>
        <translation>%1: empty in the file and in the device, not sent</translation>
    </message>
    <message>
        <source>%1: nema odgovora — nije potvrđeno da je upisano</source>
        <translation>%1: no answer — not confirmed as written</translation>
    </message>
    <message>
        <source>%1: prekinuto — možda je poslato, nije provereno</source>
        <translation>%1: stopped — may have been sent, not checked</translation>
    </message>
    <message>
        <source>%1: nije upisano</source>
        <translation>%1: not written</translation>
    </message>
    <message>
        <source>Upisano i provereno: %1 od %2.</source>
        <translation>Written and checked: %1 of %2.</translation>
    </message>
    <message>
        <source>Uređaj sada odgovara fajlu.</source>
        <translation>The device now matches the file.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmTrend</name>
    <message>
        <source>Relej</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation>Input 3</translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation>Input 2</translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation>Input 1</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Prikaz:</source>
        <translation>Span:</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Pauza</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Obriši</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Vreme desne ivice prikaza</source>
        <translation>Time at the right edge</translation>
    </message>
    <message>
        <source>Snimi CSV…</source>
        <translation>Record CSV…</translation>
    </message>
    <message>
        <source>AD1 vrednost</source>
        <translation>AD1 value</translation>
    </message>
    <message>
        <source>AD1 sirovo</source>
        <translation>AD1 raw</translation>
    </message>
    <message>
        <source>GSM signal</source>
        <translation>GSM signal</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>do %1</source>
        <translation>until %1</translation>
    </message>
    <message>
        <source>Snimi CSV</source>
        <translation>Record CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Sve datoteke (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Nastavi</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Zaustavi snimanje</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Snima se: %1</source>
        <translation>Recording: %1</translation>
    </message>
    <message>
        <source>Snimanje je zaustavljeno u %1: „%2”, izveštaja u fajlu: %3.</source>
        <translation>Recording stopped at %1: “%2”, reports in the file: %3.</translation>
    </message>
</context>
</TS>
