<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Controls</name>
    <message>
        <source>Datoteka „%1” nije snimljena: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj nije prisutan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Upisano: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ništa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Poslato, nije potvrđeno: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Nije poslato: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CsvRecorder</name>
    <message>
        <source>CSV se ne može snimiti u %1: to nije obična datoteka.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV se ne može snimiti u %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>datoteka više ne postoji.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snimanje CSV-a u %1 je prekinuto: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odbaci</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otkaži</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadWatchdog</name>
    <message>
        <source>pročitano %1 od %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StateTexts</name>
    <message>
        <source>NOT_REGISTERED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOME_NETWORK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROAMING_NETWORK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEARCHING...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UNDEFINED!?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AKTIVAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEAKTIVAN</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::LanguageSwitch</name>
    <message>
        <source>VeltranoMini Setup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::RehearsalMenu</name>
    <message>
        <source>&amp;Simulacija</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ispravan uređaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spor uređaj (odgovara posle %1 ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj ne odgovara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Izvuci uređaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priključi uređaj</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::SingleRead</name>
    <message>
        <source>Nema odgovora iz uređaja: podešavanja nisu pročitana.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TInfoForm</name>
    <message>
        <source>HID Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vendor name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Languages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOTE: All values is in HEX format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TMainForm</name>
    <message>
        <source>Veltrano podešavanja (*.vmset.json);;Svi fajlovi (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veltrano Mini Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nije izabran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tx/Rx:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj kao…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zatvori fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačekajte da se završi radnja sa fajlom podešavanja.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Izmene u fajlu „%1” nisu sačuvane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl „%1” nije otvoren: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj kao</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl „%1” nije sačuvan: %2

Izmene su i dalje u prozorima, nesačuvane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(bez serijskog broja)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> — nedostupan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj se ne može promeniti dok radnja sa fajlom podešavanja traje.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).

Da bi alat mogao da ga koristi:
1. instalirajte udev pravilo iz README-a (packaging/70-veltrano-mini.rules) i ponovo učitajte udev;
2. izvucite uređaj i ponovo ga priključite;
3. pokrenite alat iz sesije prijavljene za ovim računarom, ne preko udaljene veze.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM Signal [RSSI: %1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukljucena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iskljucena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema odgovora iz uredjaja!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM Signal [00]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CALL FUNKCIJA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broj Telefona:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIGITALNI ULAZI/IZLAZI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RELEJNI IZLAZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Togle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANALOGNI ULAZI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADKanal1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADKanal2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADRaw vrednost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kalkulisana AD Vrednost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STATISTIKA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMSa Poslato:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMSa Primljeno:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tx/Rx: %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Imenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Izlazi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memorija</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM Brojevi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Ulazi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarmi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go Bootloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HID Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl: %1 — bez uređaja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uredjaj prisutan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uredjaj ne odgovara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj prisutan, ali nedostupan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uredjaj NIJE prisutan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Da li zelite da obrisete brojace?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Da li zaista zelite da pokrenete BOOT mod na uredjaju? Ovaj mod je potreban samo pri nadogradnji firmware-a uredjaja!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmADSettings</name>
    <message>
        <source>AD Podešavanja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Kanal 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koeficijent K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koeficijent N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snimi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zerro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vrednost pri FS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Izračunaj parametre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napomene: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Za K i N koeficijente Maximalno 3 decimale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Za K i N maximalna vrednost moze biti 200.00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS poruka moze sadrzati max 30 karaktera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text SMS poruke za analogni ulaz:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koeficijent K (kanal 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koeficijent N (kanal 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Offset (kanal 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmAlarmi</name>
    <message>
        <source>Podešavanje alarmnih parametara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Kanal 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opseg Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opseg Minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vreme ponavljanja [minuta]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukupno SMS-ova</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Uključen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koristi Korisnički SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukoliko je cekiran, omogucava slanje poruka pri prekoracenju MAX i podkoracenju MIN opsega. Salju se ispod upisane SMS poruke na ove alarme. Nema obavestavanja kada dodje do normalizacije.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS za Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS za Minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj SMSs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši SMSs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x100ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIN1 Triger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIN2 Triger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIN3 Triger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PODEŠAVANJE SMS PORUKA DIGITALNIH ULAZA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 SILAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 SILAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 SILAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 UZLAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 UZLAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 UZLAZNA IVICA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napomena: Sve poruke mogu imati max 30 karaktera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vreme ponavljanja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximalna vrednost mora biti VECA od Minimalne!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>one</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>few</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>poruka</source>
        <comment>many</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS za analogni ulaz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS poruka</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Poruke nisu upisane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS poruka „%1” sadrži znak „%2” koji uređaj ne podržava. Poruke nisu upisane.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmCallPhonebook</name>
    <message>
        <source>%1 može imati najviše %2 znakova. Zapis nije upisan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sadrži znak „%2” koji uređaj ne podržava. Zapis nije upisan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Numbers Phonebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uključi Call funkciju</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Isključi Call funkciju</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imenik je dostupan dok je Call funkcija uključena.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>one</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>few</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>many</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polje za upis:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aktivan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broj telefona:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max 15 chars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napomena:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max 6 chars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broj telefona</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napomena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polje za upis je prazno: izaberite red u tabeli.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Broj zapisa mora biti od 1 do %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmDebug</name>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Test SMS to ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Na sve upisane brojeve telefona salje TEST SMS poruku</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Da li zaista zelite da posaljete na sve upisane brojeve TEST SMS poruku?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmGSMNumbers</name>
    <message>
        <source>GSM Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>broja</source>
        <comment>one</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>broja</source>
        <comment>few</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>brojeva</source>
        <comment>many</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM Broj %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM Broj %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Brojevi nisu upisani.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM broj %1 sadrži znak „%2” koji uređaj ne podržava. Brojevi nisu upisani.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmIzlazi</name>
    <message>
        <source>Podešavanje izlaza</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Podešavanje držanja releja u puls modu:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x 100ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period mora biti u granicama od 1 do 250!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmMemory</name>
    <message>
        <source>Izvrsenjem ove komande SVI podaci i podesavanja iz uredjaja BICE OBRISANI. Da li zaista zelite da izvrsite ovu komandu?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatiranje memorije je inicirano. Molimo da sacekate okvirno 1 minut. U toku formatiranja USB konekcija bice izgubljena, kada se formatiranje zavrsi konekcija ce biti obnovljena.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory workbench</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save BIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BIN Files (*.bin);;All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmSettingsFile</name>
    <message>
        <source>Veltrano podešavanja (*.vmset.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vmset.json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 1, uzlazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 2, uzlazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 3, uzlazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 1, silazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 2, silazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ulaz 3, silazna ivica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analogni ulaz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm maksimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS tekst: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS tekst %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM broj %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imenik %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analogni alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulazi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analogni ulazi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period releja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call funkcija</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>broj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>napomena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>aktivan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>opseg maksimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>opseg minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vreme ponavljanja [minuta]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ukupno SMS-ova</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm uključen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>korisnički SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>triger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kašnjenje detekcije [x100ms]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>koeficijent K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>koeficijent N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitalni ulaz %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analogni ulaz %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>da</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ne</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — uređaj %2, fajl %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (prazan SMS tekst se ne može upisati)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1; prazni SMS tekstovi koji se ne mogu upisati: %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj u fajl…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši iz fajla…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uporedi sa fajlom…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši sve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upisuje sve stavke iz fajla, ne samo razlike.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upiši iz fajla</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uporedi sa fajlom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prekinuto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj je isključen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj ne odgovara (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj ne odgovara.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitano iz uređaja: %1 od %2 stavki.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl nije sačuvan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ništa nije upisano.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nije poznato da li uređaj odgovara fajlu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pročitana su sva podešavanja uređaja %1 %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvaj u fajl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Čuvanje je otkazano: fajl nije sačuvan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije sačuvan: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvano u fajl &quot;%1&quot;; fajl odgovara uređaju.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije ispravan: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ništa nije poslato uređaju.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fajl: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sačuvan sa: %1, serijski broj %2, firmware %3, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drugog uređaja (%1, a ovaj je %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>drugog firmware-a (%1, a ovaj ima %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Napomena: fajl je sačuvan sa %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> i </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj odgovara fajlu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nema razlika: uređaj već odgovara fajlu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U uređaj će biti upisane sve stavke iz fajla (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U uređaj će biti upisano stavki: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Razlike (uređaj / fajl):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
… i još %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Nastaviti?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upis je otkazan: ništa nije upisano.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj je isključen: ništa nije upisano.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upis u uređaj:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: upisano i provereno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: upisano, ali uređaj je zadržao drugu vrednost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: upisano, nije provereno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: poslato, nije provereno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nije upisano — prazan SMS tekst se ne može upisati</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: prazan u fajlu i u uređaju, nije slat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nema odgovora — nije potvrđeno da je upisano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: prekinuto — možda je poslato, nije provereno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nije upisano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upisano i provereno: %1 od %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uređaj sada odgovara fajlu.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::TfrmTrend</name>
    <message>
        <source>Relej</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prikaz:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pauza</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obriši</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vreme desne ivice prikaza</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snimi CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD1 vrednost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AD1 sirovo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GSM signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snimanje je zaustavljeno: „%1”, izveštaja u fajlu: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snimi CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv);;Sve datoteke (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nastavi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zaustavi snimanje</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snima se: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
