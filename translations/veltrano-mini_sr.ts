<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sr">
<context>
    <name>Controls</name>
    <message>
        <source>Datoteka „%1” nije snimljena: %2</source>
        <translation>Fajl „%1” nije sačuvan: %2</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan</source>
        <translation>Uređaj nije prisutan</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation>Uređaj nije prisutan.</translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja.</source>
        <translation>Nema odgovora iz uređaja.</translation>
    </message>
    <message>
        <source>
Upisano: %1.</source>
        <translation>
Upisano: %1.</translation>
    </message>
    <message>
        <source>ništa</source>
        <translation>ništa</translation>
    </message>
    <message>
        <source>
Poslato, nije potvrđeno: %1.</source>
        <translation>
Poslato, nije potvrđeno: %1.</translation>
    </message>
    <message>
        <source>
Nije poslato: %1.</source>
        <translation>
Nije poslato: %1.</translation>
    </message>
    <message>
        <source>Slovo „%1” uređaj ne može da sačuva.</source>
        <translation>Slovo „%1” uređaj ne može da sačuva.</translation>
    </message>
    <message>
        <source>Uređaj ne može da sačuva neka slova. Upisati ovako?</source>
        <translation>Uređaj ne može da sačuva neka slova. Upisati ovako?</translation>
    </message>
    <message>
        <source>Zamena slova</source>
        <translation>Zamena slova</translation>
    </message>
    <message>
        <source>%1: „%2” → „%3”</source>
        <translation>%1: „%2” → „%3”</translation>
    </message>
    <message>
        <source>„%1” bi se upisalo kao „%2”, %3 znakova, a staje najviše %4.</source>
        <translation>„%1” bi se upisalo kao „%2”, %3 znakova, a staje najviše %4.</translation>
    </message>
    <message>
        <source>Sačuvano u %1: %2</source>
        <translation>Sačuvano u %1: %2</translation>
    </message>
    <message>
        <source>Nije moguće na fajlu</source>
        <translation>Nije moguće na fajlu</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>nije pročitano</translation>
    </message>
    <message>
        <source>Uređaj nije zadržao upisanu vrednost: %1.
Upisano: %2.</source>
        <translation>Uređaj nije zadržao upisanu vrednost: %1.
Upisano: %2.</translation>
    </message>
    <message>
        <source>Upisano i provereno u %1.</source>
        <translation>Upisano i provereno u %1.</translation>
    </message>
    <message>
        <source>Upisano i potvrđeno u %1.</source>
        <translation>Upisano i potvrđeno u %1.</translation>
    </message>
</context>
<context>
    <name>CsvRecorder</name>
    <message>
        <source>CSV se ne može snimiti u %1: to nije obična datoteka.</source>
        <translation>CSV se ne može snimati u %1: to nije običan fajl.</translation>
    </message>
    <message>
        <source>CSV se ne može snimiti u %1: %2</source>
        <translation>CSV se ne može snimati u %1: %2</translation>
    </message>
    <message>
        <source>datoteka više ne postoji.</source>
        <translation>fajl više ne postoji.</translation>
    </message>
    <message>
        <source>Snimanje CSV-a u %1 je prekinuto: %2</source>
        <translation>Snimanje CSV-a u %1 je prekinuto: %2</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;U redu</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Otkaži</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Da</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Ne</translation>
    </message>
    <message>
        <source>Sačuvaj</source>
        <translation>Sačuvaj</translation>
    </message>
    <message>
        <source>Odbaci</source>
        <translation>Odbaci</translation>
    </message>
    <message>
        <source>Otkaži</source>
        <translation>Otkaži</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrda</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)</source>
        <translation>Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)</translation>
    </message>
</context>
<context>
    <name>ReadWatchdog</name>
    <message>
        <source>pročitano %1 od %2 %3</source>
        <translation>pročitano %1 od %2 %3</translation>
    </message>
</context>
<context>
    <name>SettingNames</name>
    <message>
        <source>znak U+0000 uređaj ne može da sačuva</source>
        <translation>znak U+0000 uređaj ne može da sačuva</translation>
    </message>
    <message>
        <source>slovo „%1” uređaj ne može da sačuva</source>
        <translation>slovo „%1” uređaj ne može da sačuva</translation>
    </message>
    <message>
        <source>%1 znakova, najviše %2</source>
        <translation>%1 znakova, najviše %2</translation>
    </message>
    <message>
        <source>%1 nije u granicama od %2 do %3</source>
        <translation>%1 nije u granicama od %2 do %3</translation>
    </message>
    <message>
        <source>mora biti manje od: %1</source>
        <translation>mora biti manje od: %1</translation>
    </message>
    <message>
        <source>vrednost uređaj ne može da primi</source>
        <translation>vrednost uređaj ne može da primi</translation>
    </message>
</context>
<context>
    <name>SettingsTable</name>
    <message>
        <source>broj</source>
        <translation>broj</translation>
    </message>
    <message>
        <source>napomena</source>
        <translation>napomena</translation>
    </message>
    <message>
        <source>aktivan</source>
        <translation>aktivan</translation>
    </message>
    <message>
        <source>opseg maksimum</source>
        <translation>opseg maksimum</translation>
    </message>
    <message>
        <source>opseg minimum</source>
        <translation>opseg minimum</translation>
    </message>
    <message>
        <source>vreme ponavljanja [minuta]</source>
        <translation>vreme ponavljanja [minuta]</translation>
    </message>
    <message>
        <source>ukupno SMS-ova</source>
        <translation>ukupno SMS-ova</translation>
    </message>
    <message>
        <source>alarm uključen</source>
        <translation>alarm uključen</translation>
    </message>
    <message>
        <source>korisnički SMS</source>
        <translation>korisnički SMS</translation>
    </message>
    <message>
        <source>triger</source>
        <translation>okidač</translation>
    </message>
    <message>
        <source>kašnjenje detekcije [x100ms]</source>
        <translation>kašnjenje detekcije [x100 ms]</translation>
    </message>
    <message>
        <source>koeficijent K</source>
        <translation>koeficijent K</translation>
    </message>
    <message>
        <source>koeficijent N</source>
        <translation>koeficijent N</translation>
    </message>
    <message>
        <source>AD offset</source>
        <translation>AD pomak</translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation>Naponski izlaz</translation>
    </message>
    <message>
        <source>GSM broj</source>
        <translation>GSM broj</translation>
    </message>
    <message>
        <source>Imenik</source>
        <translation>Imenik</translation>
    </message>
    <message>
        <source>SMS tekst</source>
        <translation>SMS tekst</translation>
    </message>
    <message>
        <source>Analogni alarm</source>
        <translation>Analogni alarm</translation>
    </message>
    <message>
        <source>Digitalni ulazi</source>
        <translation>Digitalni ulazi</translation>
    </message>
    <message>
        <source>Digitalni ulaz</source>
        <translation>Digitalni ulaz</translation>
    </message>
    <message>
        <source>Analogni ulazi</source>
        <translation>Analogni ulazi</translation>
    </message>
    <message>
        <source>Analogni ulaz</source>
        <translation>Analogni ulaz</translation>
    </message>
    <message>
        <source>Period releja</source>
        <translation>Period releja</translation>
    </message>
    <message>
        <source>Call funkcija</source>
        <translation>Funkcija poziva</translation>
    </message>
    <message>
        <source>ulaz 1, uzlazna ivica</source>
        <translation>ulaz 1, uzlazna ivica</translation>
    </message>
    <message>
        <source>ulaz 2, uzlazna ivica</source>
        <translation>ulaz 2, uzlazna ivica</translation>
    </message>
    <message>
        <source>ulaz 3, uzlazna ivica</source>
        <translation>ulaz 3, uzlazna ivica</translation>
    </message>
    <message>
        <source>ulaz 1, silazna ivica</source>
        <translation>ulaz 1, silazna ivica</translation>
    </message>
    <message>
        <source>ulaz 2, silazna ivica</source>
        <translation>ulaz 2, silazna ivica</translation>
    </message>
    <message>
        <source>ulaz 3, silazna ivica</source>
        <translation>ulaz 3, silazna ivica</translation>
    </message>
    <message>
        <source>analogni ulaz</source>
        <translation>analogni ulaz</translation>
    </message>
    <message>
        <source>alarm maksimum</source>
        <translation>alarm maksimum</translation>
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
        <translation>NIJE REGISTROVAN</translation>
    </message>
    <message>
        <source>HOME_NETWORK</source>
        <translation>MATIČNA MREŽA</translation>
    </message>
    <message>
        <source>ROAMING_NETWORK</source>
        <translation>ROMING</translation>
    </message>
    <message>
        <source>SEARCHING...</source>
        <translation>TRAŽI MREŽU…</translation>
    </message>
    <message>
        <source>UNDEFINED!?</source>
        <translation>NEPOZNATO!?</translation>
    </message>
    <message>
        <source>AKTIVAN</source>
        <translation>AKTIVAN</translation>
    </message>
    <message>
        <source>NEAKTIVAN</source>
        <translation>NEAKTIVAN</translation>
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
        <translation>&amp;Simulacija</translation>
    </message>
    <message>
        <source>Ispravan uređaj</source>
        <translation>Ispravan uređaj</translation>
    </message>
    <message>
        <source>Spor uređaj (odgovara posle %1 ms)</source>
        <translation>Spor uređaj (odgovara posle %1 ms)</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara</source>
        <translation>Uređaj ne odgovara</translation>
    </message>
    <message>
        <source>Izvuci uređaj</source>
        <translation>Izvuci uređaj</translation>
    </message>
    <message>
        <source>Priključi uređaj</source>
        <translation>Priključi uređaj</translation>
    </message>
</context>
<context>
    <name>vms::windows::ReadWatchdog</name>
    <message>
        <source>Uređaj je izvučen: </source>
        <translation>Uređaj je izvučen: </translation>
    </message>
    <message>
        <source>Uređaj je promenjen: </source>
        <translation>Uređaj je promenjen: </translation>
    </message>
    <message>
        <source>Nema odgovora iz uređaja: </source>
        <translation>Nema odgovora iz uređaja: </translation>
    </message>
</context>
<context>
    <name>vms::windows::SingleRead</name>
    <message>
        <source>podešavanja nisu pročitana.</source>
        <translation>podešavanja nisu pročitana.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TInfoForm</name>
    <message>
        <source>HID Device Info</source>
        <translation>Podaci o HID uređaju</translation>
    </message>
    <message>
        <source>Vendor name:</source>
        <translation>Proizvođač:</translation>
    </message>
    <message>
        <source>Product name:</source>
        <translation>Proizvod:</translation>
    </message>
    <message>
        <source>Serial No:</source>
        <translation>Serijski broj:</translation>
    </message>
    <message>
        <source>Strings</source>
        <translation>Tekstovi</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Jezici</translation>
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
        <translation>Verzija:</translation>
    </message>
    <message>
        <source>Report Length</source>
        <translation>Dužina izveštaja</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Ulazni:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>Izlazni:</translation>
    </message>
    <message>
        <source>Feature:</source>
        <translation>Feature:</translation>
    </message>
    <message>
        <source>NOTE: All values is in HEX format</source>
        <translation>NAPOMENA: sve vrednosti su heksadecimalne</translation>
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
        <translation>Obriši</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sačuvaj</translation>
    </message>
    <message>
        <source>Uređaj</source>
        <translation>Uređaj</translation>
    </message>
    <message>
        <source>Uređaj: </source>
        <translation>Uređaj: </translation>
    </message>
    <message>
        <source>nije izabran</source>
        <translation>nije izabran</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stanje</translation>
    </message>
    <message>
        <source>Tx/Rx:</source>
        <translation>Tx/Rx:</translation>
    </message>
    <message>
        <source>&amp;Fajl</source>
        <translation>&amp;Fajl</translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja…</source>
        <translation>Otvori fajl bez uređaja…</translation>
    </message>
    <message>
        <source>Sačuvaj fajl</source>
        <translation>Sačuvaj fajl</translation>
    </message>
    <message>
        <source>Sačuvaj kao…</source>
        <translation>Sačuvaj kao…</translation>
    </message>
    <message>
        <source>Zatvori fajl</source>
        <translation>Zatvori fajl</translation>
    </message>
    <message>
        <source>Sačekajte da se završi radnja sa fajlom podešavanja.</source>
        <translation>Sačekajte da se završi radnja sa fajlom podešavanja.</translation>
    </message>
    <message>
        <source>Izmene u fajlu „%1” nisu sačuvane.</source>
        <translation>Izmene u fajlu „%1” nisu sačuvane.</translation>
    </message>
    <message>
        <source>Otvori fajl bez uređaja</source>
        <translation>Otvori fajl bez uređaja</translation>
    </message>
    <message>
        <source>Fajl „%1” nije otvoren: %2</source>
        <translation>Fajl „%1” nije otvoren: %2</translation>
    </message>
    <message>
        <source>Sačuvaj kao</source>
        <translation>Sačuvaj kao</translation>
    </message>
    <message>
        <source>Fajl „%1” nije sačuvan: %2

Izmene su i dalje u prozorima, nesačuvane.</source>
        <translation>Fajl „%1” nije sačuvan: %2

Izmene su i dalje u prozorima, nesačuvane.</translation>
    </message>
    <message>
        <source>Fajl: </source>
        <translation>Fajl: </translation>
    </message>
    <message>
        <source>(bez serijskog broja)</source>
        <translation>(bez serijskog broja)</translation>
    </message>
    <message>
        <source> — nedostupan</source>
        <translation> — nedostupan</translation>
    </message>
    <message>
        <source>Uređaj se ne može promeniti dok radnja sa fajlom podešavanja traje.</source>
        <translation>Uređaj se ne može promeniti dok radnja sa fajlom podešavanja traje.</translation>
    </message>
    <message>
        <source>Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).

Da bi alat mogao da ga koristi:
1. instalirajte udev pravilo iz README-a (packaging/70-veltrano-mini.rules) i ponovo učitajte udev;
2. izvucite uređaj i ponovo ga priključite;
3. pokrenite alat iz sesije prijavljene za ovim računarom, ne preko udaljene veze.</source>
        <translation>Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).

Da bi alat mogao da ga koristi:
1. instalirajte udev pravilo iz README-a (packaging/70-veltrano-mini.rules) i ponovo učitajte udev;
2. izvucite uređaj i ponovo ga priključite;
3. pokrenite alat iz sesije prijavljene za ovim računarom, ne preko udaljene veze.</translation>
    </message>
    <message>
        <source>GSM Signal [RSSI: %1]</source>
        <translation>GSM signal [RSSI: %1]</translation>
    </message>
    <message>
        <source>Ukljucena</source>
        <translation>Uključena</translation>
    </message>
    <message>
        <source>Iskljucena</source>
        <translation>Isključena</translation>
    </message>
    <message>
        <source>Nema odgovora iz uredjaja!</source>
        <translation>Nema odgovora iz uređaja!</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmver:</translation>
    </message>
    <message>
        <source>GSM Signal [00]:</source>
        <translation>GSM signal [00]:</translation>
    </message>
    <message>
        <source>Network State</source>
        <translation>Stanje mreže</translation>
    </message>
    <message>
        <source>CALL FUNKCIJA</source>
        <translation>FUNKCIJA POZIVA</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Stanje:</translation>
    </message>
    <message>
        <source>Broj Telefona:</source>
        <translation>Broj telefona:</translation>
    </message>
    <message>
        <source>DIGITALNI ULAZI/IZLAZI</source>
        <translation>DIGITALNI ULAZI/IZLAZI</translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation>Ulaz 1</translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation>Ulaz 2</translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation>Ulaz 3</translation>
    </message>
    <message>
        <source>RELEJNI IZLAZ</source>
        <translation>RELEJNI IZLAZ</translation>
    </message>
    <message>
        <source>Togle</source>
        <translation>Preklopi</translation>
    </message>
    <message>
        <source>ANALOGNI ULAZI</source>
        <translation>ANALOGNI ULAZI</translation>
    </message>
    <message>
        <source>ADKanal1:</source>
        <translation>AD kanal 1:</translation>
    </message>
    <message>
        <source>ADKanal2:</source>
        <translation>AD kanal 2:</translation>
    </message>
    <message>
        <source>ADRaw vrednost</source>
        <translation>Sirova AD vrednost</translation>
    </message>
    <message>
        <source>Kalkulisana AD Vrednost</source>
        <translation>Izračunata AD vrednost</translation>
    </message>
    <message>
        <source>STATISTIKA</source>
        <translation>STATISTIKA</translation>
    </message>
    <message>
        <source>SMSa Poslato:</source>
        <translation>Poslatih SMS-ova:</translation>
    </message>
    <message>
        <source>SMSa Primljeno:</source>
        <translation>Primljenih SMS-ova:</translation>
    </message>
    <message>
        <source>Tx/Rx: %1/%2</source>
        <translation>Tx/Rx: %1/%2</translation>
    </message>
    <message>
        <source>Call Imenik</source>
        <translation>Imenik poziva</translation>
    </message>
    <message>
        <source>Izlazi</source>
        <translation>Izlazi</translation>
    </message>
    <message>
        <source>Memorija</source>
        <translation>Memorija</translation>
    </message>
    <message>
        <source>GSM Brojevi</source>
        <translation>GSM brojevi</translation>
    </message>
    <message>
        <source>AD Ulazi</source>
        <translation>AD ulazi</translation>
    </message>
    <message>
        <source>Alarmi</source>
        <translation>Alarmi</translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation>Podešavanja u fajl</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Go Bootloader</source>
        <translation>Pokreni BOOT režim</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Dijagnostika</translation>
    </message>
    <message>
        <source>HID Info</source>
        <translation>HID podaci</translation>
    </message>
    <message>
        <source>Firmware Info</source>
        <translation>Podaci o firmveru</translation>
    </message>
    <message>
        <source>Get Status</source>
        <translation>Pročitaj stanje</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatski</translation>
    </message>
    <message>
        <source>Fajl: %1 — bez uređaja</source>
        <translation>Fajl: %1 — bez uređaja</translation>
    </message>
    <message>
        <source>Uredjaj prisutan</source>
        <translation>Uređaj prisutan</translation>
    </message>
    <message>
        <source>Uredjaj ne odgovara</source>
        <translation>Uređaj ne odgovara</translation>
    </message>
    <message>
        <source>Uređaj prisutan, ali nedostupan</source>
        <translation>Uređaj prisutan, ali nedostupan</translation>
    </message>
    <message>
        <source>Uredjaj NIJE prisutan</source>
        <translation>Uređaj NIJE prisutan</translation>
    </message>
    <message>
        <source>Doslo je do greske pri citanju memorije, molimo da citanje pokrenete ponovo.</source>
        <translation>Došlo je do greške pri čitanju memorije, molimo da čitanje pokrenete ponovo.</translation>
    </message>
    <message>
        <source>Da li zelite da obrisete brojace?</source>
        <translation>Da li želite da obrišete brojače?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrda</translation>
    </message>
    <message>
        <source>Da li zaista zelite da pokrenete BOOT mod na uredjaju? Ovaj mod je potreban samo pri nadogradnji firmware-a uredjaja!</source>
        <translation>Da li zaista želite da pokrenete BOOT režim na uređaju? Ovaj režim je potreban samo pri nadogradnji firmvera uređaja!</translation>
    </message>
    <message>
        <source>Save History</source>
        <translation>Sačuvaj istoriju</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*.*)</source>
        <translation>Tekstualni fajlovi (*.txt);;Svi fajlovi (*.*)</translation>
    </message>
    <message>
        <source>Izlaz</source>
        <translation>Izlaz</translation>
    </message>
    <message>
        <source>&amp;Pomoć</source>
        <translation>&amp;Pomoć</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>O programu</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmADSettings</name>
    <message>
        <source>AD Podešavanja</source>
        <translation>Podešavanje AD ulaza</translation>
    </message>
    <message>
        <source>Use Voltage OUT</source>
        <translation>Naponski izlaz</translation>
    </message>
    <message>
        <source>AD Kanal 1</source>
        <translation>AD kanal 1</translation>
    </message>
    <message>
        <source>AD Offset</source>
        <translation>AD pomak</translation>
    </message>
    <message>
        <source>Koeficijent K</source>
        <translation>Koeficijent K</translation>
    </message>
    <message>
        <source>Koeficijent N</source>
        <translation>Koeficijent N</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Snimi</source>
        <translation>Upiši</translation>
    </message>
    <message>
        <source>Zerro</source>
        <translation>Nula</translation>
    </message>
    <message>
        <source>Full Scale</source>
        <translation>Puna skala</translation>
    </message>
    <message>
        <source>Vrednost pri FS:</source>
        <translation>Vrednost pri punoj skali:</translation>
    </message>
    <message>
        <source>Izračunaj parametre</source>
        <translation>Izračunaj parametre</translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation>AD kanal 2</translation>
    </message>
    <message>
        <source>Napomene: </source>
        <translation>Napomene: </translation>
    </message>
    <message>
        <source>Za K i N koeficijente Maximalno 3 decimale</source>
        <translation>Za koeficijente K i N najviše 3 decimale</translation>
    </message>
    <message>
        <source>Za K i N maximalna vrednost moze biti 200.00</source>
        <translation>Za K i N najveća vrednost je 200,00</translation>
    </message>
    <message>
        <source>SMS poruka moze sadrzati max 30 karaktera</source>
        <translation>SMS poruka može imati najviše 30 znakova</translation>
    </message>
    <message>
        <source>Text SMS poruke za analogni ulaz:</source>
        <translation>Tekst SMS poruke za analogni ulaz:</translation>
    </message>
    <message>
        <source>Pročitaj SMS</source>
        <translation>Pročitaj SMS</translation>
    </message>
    <message>
        <source>Upiši SMS</source>
        <translation>Upiši SMS</translation>
    </message>
    <message>
        <source>Koeficijent K (kanal 2)</source>
        <translation>Koeficijent K (kanal 2)</translation>
    </message>
    <message>
        <source>Koeficijent N (kanal 2)</source>
        <translation>Koeficijent N (kanal 2)</translation>
    </message>
    <message>
        <source>AD Offset (kanal 2)</source>
        <translation>AD pomak (kanal 2)</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Neispravna operacija sa decimalnim brojem</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Deljenje nulom</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Prekoračenje opsega decimalnog broja</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmAbout</name>
    <message>
        <source>O programu</source>
        <translation>O programu</translation>
    </message>
    <message>
        <source>Zatvori</source>
        <translation>Zatvori</translation>
    </message>
    <message>
        <source>Verzija %1</source>
        <translation>Verzija %1</translation>
    </message>
    <message>
        <source>Licenca: vlasnički program, sva prava zadržana.</source>
        <translation>Licenca: vlasnički program, sva prava zadržana.</translation>
    </message>
    <message>
        <source>Uputstvo: %1</source>
        <translation>Uputstvo: %1</translation>
    </message>
    <message>
        <source>(nije instalirano)</source>
        <translation>(nije instalirano)</translation>
    </message>
    <message>
        <source>Man stranice (man veltrano-mini-setup, man veltrano-mini-cli):</source>
        <translation>Man stranice (man veltrano-mini-setup, man veltrano-mini-cli):</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmAlarmi</name>
    <message>
        <source>Podešavanje alarmnih parametara</source>
        <translation>Podešavanje alarma</translation>
    </message>
    <message>
        <source>Analog Kanal 1</source>
        <translation>Analogni kanal 1</translation>
    </message>
    <message>
        <source>Opseg Maximum</source>
        <translation>Opseg maksimum</translation>
    </message>
    <message>
        <source>Opseg Minimum</source>
        <translation>Opseg minimum</translation>
    </message>
    <message>
        <source>Vreme ponavljanja [minuta]</source>
        <translation>Vreme ponavljanja [minuta]</translation>
    </message>
    <message>
        <source>Ukupno SMS-ova</source>
        <translation>Ukupno SMS-ova</translation>
    </message>
    <message>
        <source>Alarm Uključen</source>
        <translation>Alarm uključen</translation>
    </message>
    <message>
        <source>Koristi Korisnički SMS</source>
        <translation>Koristi korisnički SMS</translation>
    </message>
    <message>
        <source>Ukoliko je cekiran, omogucava slanje poruka pri prekoracenju MAX i podkoracenju MIN opsega. Salju se ispod upisane SMS poruke na ove alarme. Nema obavestavanja kada dodje do normalizacije.</source>
        <translation>Kada je označeno, šalju se poruke kada vrednost pređe maksimum ili padne ispod minimuma opsega: one upisane niže za ove alarme. Povratak u opseg se ne javlja.</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Upiši</translation>
    </message>
    <message>
        <source>AD Kanal 2</source>
        <translation>AD kanal 2</translation>
    </message>
    <message>
        <source>SMS za Maximum</source>
        <translation>SMS za maksimum</translation>
    </message>
    <message>
        <source>SMS za Minimum</source>
        <translation>SMS za minimum</translation>
    </message>
    <message>
        <source>Pročitaj SMSs</source>
        <translation>Pročitaj SMS poruke</translation>
    </message>
    <message>
        <source>Upiši SMSs</source>
        <translation>Upiši SMS poruke</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN1</source>
        <translation>Kašnjenje detekcije DIN1</translation>
    </message>
    <message>
        <source>x100ms</source>
        <translation>x100 ms</translation>
    </message>
    <message>
        <source>DIN1 Triger</source>
        <translation>DIN1 okidač</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN2</source>
        <translation>Kašnjenje detekcije DIN2</translation>
    </message>
    <message>
        <source>DIN2 Triger</source>
        <translation>DIN2 okidač</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN3</source>
        <translation>Kašnjenje detekcije DIN3</translation>
    </message>
    <message>
        <source>DIN3 Triger</source>
        <translation>DIN3 okidač</translation>
    </message>
    <message>
        <source>Pročitaj </source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>PODEŠAVANJE SMS PORUKA DIGITALNIH ULAZA</source>
        <translation>PODEŠAVANJE SMS PORUKA DIGITALNIH ULAZA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 SILAZNA IVICA</source>
        <translation>Digitalni ulaz 1, SILAZNA IVICA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 SILAZNA IVICA</source>
        <translation>Digitalni ulaz 2, SILAZNA IVICA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 SILAZNA IVICA</source>
        <translation>Digitalni ulaz 3, SILAZNA IVICA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 1 UZLAZNA IVICA</source>
        <translation>Digitalni ulaz 1, UZLAZNA IVICA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 2 UZLAZNA IVICA</source>
        <translation>Digitalni ulaz 2, UZLAZNA IVICA</translation>
    </message>
    <message>
        <source>Digitalni ulaz 3 UZLAZNA IVICA</source>
        <translation>Digitalni ulaz 3, UZLAZNA IVICA</translation>
    </message>
    <message>
        <source>Napomena: Sve poruke mogu imati max 30 karaktera</source>
        <translation>Napomena: svaka poruka može imati najviše 30 znakova</translation>
    </message>
    <message>
        <source>Vreme ponavljanja</source>
        <translation>Vreme ponavljanja</translation>
    </message>
    <message>
        <source>Maximalna vrednost mora biti VECA od Minimalne!</source>
        <translation>Maksimalna vrednost mora biti VEĆA od minimalne!</translation>
    </message>
    <message>
        <source>Kašnjenje detekcije DIN%1</source>
        <translation>Kašnjenje detekcije DIN%1</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>nije pročitano</translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>one</comment>
        <translation>poruke</translation>
    </message>
    <message>
        <source>poruke</source>
        <comment>few</comment>
        <translation>poruke</translation>
    </message>
    <message>
        <source>poruka</source>
        <comment>many</comment>
        <translation>poruka</translation>
    </message>
    <message>
        <source>SMS za analogni ulaz</source>
        <translation>SMS za analogni ulaz</translation>
    </message>
    <message>
        <source>SMS poruka</source>
        <translation>SMS poruka</translation>
    </message>
    <message>
        <source> Poruke nisu upisane.</source>
        <translation> Poruke nisu upisane.</translation>
    </message>
    <message>
        <source>SMS poruka „%1” sadrži znak „%2” koji uređaj ne podržava. Poruke nisu upisane.</source>
        <translation>SMS poruka „%1” sadrži znak „%2” koji uređaj ne podržava. Poruke nisu upisane.</translation>
    </message>
    <message>
        <source>Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst za: %1.</source>
        <translation>Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst za: %1.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmCallPhonebook</name>
    <message>
        <source>%1 može imati najviše %2 znakova. Zapis nije upisan.</source>
        <translation>%1 može imati najviše %2 znakova. Zapis nije upisan.</translation>
    </message>
    <message>
        <source>%1 sadrži znak „%2” koji uređaj ne podržava. Zapis nije upisan.</source>
        <translation>%1 sadrži znak „%2” koji uređaj ne podržava. Zapis nije upisan.</translation>
    </message>
    <message>
        <source>Call Numbers Phonebook</source>
        <translation>Imenik poziva</translation>
    </message>
    <message>
        <source>Uključi Call funkciju</source>
        <translation>Uključi funkciju poziva</translation>
    </message>
    <message>
        <source>Isključi Call funkciju</source>
        <translation>Isključi funkciju poziva</translation>
    </message>
    <message>
        <source>Imenik je dostupan dok je Call funkcija uključena.</source>
        <translation>Imenik je dostupan dok je funkcija poziva uključena.</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>one</comment>
        <translation>zapisa</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>few</comment>
        <translation>zapisa</translation>
    </message>
    <message>
        <source>zapisa</source>
        <comment>many</comment>
        <translation>zapisa</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Polje za upis:</source>
        <translation>Zapis broj:</translation>
    </message>
    <message>
        <source>Aktivan</source>
        <translation>Aktivan</translation>
    </message>
    <message>
        <source>Broj telefona:</source>
        <translation>Broj telefona:</translation>
    </message>
    <message>
        <source>Max 15 chars</source>
        <translation>Najviše 15 znakova</translation>
    </message>
    <message>
        <source>Napomena:</source>
        <translation>Napomena:</translation>
    </message>
    <message>
        <source>Max 6 chars</source>
        <translation>Najviše 6 znakova</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Upiši</translation>
    </message>
    <message>
        <source>Broj telefona</source>
        <translation>Broj telefona</translation>
    </message>
    <message>
        <source>Napomena</source>
        <translation>Napomena</translation>
    </message>
    <message>
        <source>Polje za upis je prazno: izaberite red u tabeli.</source>
        <translation>Broj zapisa je prazan: izaberite red u tabeli.</translation>
    </message>
    <message>
        <source>Broj zapisa mora biti od 1 do %1.</source>
        <translation>Broj zapisa mora biti od 1 do %1.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmDebug</name>
    <message>
        <source>Debug</source>
        <translation>Dijagnostika</translation>
    </message>
    <message>
        <source>Send Test SMS to ALL</source>
        <translation>Pošalji probni SMS svima</translation>
    </message>
    <message>
        <source>Na sve upisane brojeve telefona salje TEST SMS poruku</source>
        <translation>Šalje probnu SMS poruku na sve upisane brojeve telefona</translation>
    </message>
    <message>
        <source>Da li zaista zelite da posaljete na sve upisane brojeve TEST SMS poruku?</source>
        <translation>Da li zaista želite da pošaljete probnu SMS poruku na sve upisane brojeve?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrda</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmGSMNumbers</name>
    <message>
        <source>GSM Numbers</source>
        <translation>GSM brojevi</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Upiši</translation>
    </message>
    <message>
        <source>broja</source>
        <comment>one</comment>
        <translation>broja</translation>
    </message>
    <message>
        <source>broja</source>
        <comment>few</comment>
        <translation>broja</translation>
    </message>
    <message>
        <source>brojeva</source>
        <comment>many</comment>
        <translation>brojeva</translation>
    </message>
    <message>
        <source>GSM Broj %1:</source>
        <translation>GSM broj %1:</translation>
    </message>
    <message>
        <source>nije pročitano</source>
        <translation>nije pročitano</translation>
    </message>
    <message>
        <source>GSM Broj %1</source>
        <translation>GSM broj %1</translation>
    </message>
    <message>
        <source> Brojevi nisu upisani.</source>
        <translation> Brojevi nisu upisani.</translation>
    </message>
    <message>
        <source>GSM broj %1 sadrži znak „%2” koji uređaj ne podržava. Brojevi nisu upisani.</source>
        <translation>GSM broj %1 sadrži znak „%2” koji uređaj ne podržava. Brojevi nisu upisani.</translation>
    </message>
    <message>
        <source>Nijedan broj nije pročitan, pa nijedan nije upisan: prvo pročitajte brojeve.</source>
        <translation>Nijedan broj nije pročitan, pa nijedan nije upisan: prvo pročitajte brojeve.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmIzlazi</name>
    <message>
        <source>Podešavanje izlaza</source>
        <translation>Podešavanje izlaza</translation>
    </message>
    <message>
        <source>Podešavanje držanja releja u puls modu:</source>
        <translation>Trajanje impulsa releja:</translation>
    </message>
    <message>
        <source>x 100ms</source>
        <translation>x 100 ms</translation>
    </message>
    <message>
        <source>Pročitaj</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Upiši</source>
        <translation>Upiši</translation>
    </message>
    <message>
        <source>Period mora biti u granicama od 1 do 250!</source>
        <translation>Period mora biti u granicama od 1 do 250!</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmMemory</name>
    <message>
        <source>Izvrsenjem ove komande SVI podaci i podesavanja iz uredjaja BICE OBRISANI. Da li zaista zelite da izvrsite ovu komandu?</source>
        <translation>Izvršenjem ove komande SVI podaci i podešavanja iz uređaja BIĆE OBRISANI. Da li zaista želite da izvršite ovu komandu?</translation>
    </message>
    <message>
        <source>Formatiranje memorije je inicirano. Molimo da sacekate okvirno 1 minut. U toku formatiranja USB konekcija bice izgubljena, kada se formatiranje zavrsi konekcija ce biti obnovljena.</source>
        <translation>Brisanje memorije je pokrenuto. Sačekajte oko 1 minut. Dok traje brisanje, USB veza će biti prekinuta; kada se brisanje završi, veza će biti obnovljena.</translation>
    </message>
    <message>
        <source>Memory workbench</source>
        <translation>Memorija uređaja</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Pročitaj</translation>
    </message>
    <message>
        <source>Save BIN</source>
        <translation>Sačuvaj BIN</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Format Memory</source>
        <translation>Obriši memoriju</translation>
    </message>
    <message>
        <source>BIN Files (*.bin);;All Files (*.*)</source>
        <translation>BIN fajlovi (*.bin);;Svi fajlovi (*.*)</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrda</translation>
    </message>
    <message>
        <source>Adresa %1 (%2)</source>
        <translation>Adresa %1 (%2)</translation>
    </message>
    <message>
        <source>Prvo pročitajte celu memoriju uređaja.</source>
        <translation>Prvo pročitajte celu memoriju uređaja.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmSettingsFile</name>
    <message>
        <source>da</source>
        <translation>da</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>ne</translation>
    </message>
    <message>
        <source>%1 — uređaj %2, fajl %3</source>
        <translation>%1 — uređaj %2, fajl %3</translation>
    </message>
    <message>
        <source> (prazan SMS tekst se ne može upisati)</source>
        <translation> (prazan SMS tekst se ne može upisati)</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1).</source>
        <translation>Uređaj ne odgovara fajlu (razlika: %1).</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara fajlu (razlika: %1; prazni SMS tekstovi koji se ne mogu upisati: %2).</source>
        <translation>Uređaj ne odgovara fajlu (razlika: %1; prazni SMS tekstovi koji se ne mogu upisati: %2).</translation>
    </message>
    <message>
        <source>Podešavanja u fajl</source>
        <translation>Podešavanja u fajl</translation>
    </message>
    <message>
        <source>Sačuvaj u fajl…</source>
        <translation>Sačuvaj u fajl…</translation>
    </message>
    <message>
        <source>Upiši iz fajla…</source>
        <translation>Upiši iz fajla…</translation>
    </message>
    <message>
        <source>Uporedi sa fajlom…</source>
        <translation>Uporedi sa fajlom…</translation>
    </message>
    <message>
        <source>Upiši sve</source>
        <translation>Upiši sve</translation>
    </message>
    <message>
        <source>Upisuje sve stavke iz fajla, ne samo razlike.</source>
        <translation>Upisuje sve stavke iz fajla, ne samo razlike.</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Upiši iz fajla</source>
        <translation>Upiši iz fajla</translation>
    </message>
    <message>
        <source>Uporedi sa fajlom</source>
        <translation>Uporedi sa fajlom</translation>
    </message>
    <message>
        <source>Uređaj nije prisutan.</source>
        <translation>Uređaj nije prisutan.</translation>
    </message>
    <message>
        <source>Prekinuto.</source>
        <translation>Prekinuto.</translation>
    </message>
    <message>
        <source>Uređaj je isključen.</source>
        <translation>Uređaj je isključen.</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara (%1).</source>
        <translation>Uređaj ne odgovara (%1).</translation>
    </message>
    <message>
        <source>Uređaj ne odgovara.</source>
        <translation>Uređaj ne odgovara.</translation>
    </message>
    <message>
        <source>Pročitano iz uređaja: %1 od %2 stavki.</source>
        <translation>Pročitano iz uređaja: %1 od %2 stavki.</translation>
    </message>
    <message>
        <source>Fajl nije sačuvan.</source>
        <translation>Fajl nije sačuvan.</translation>
    </message>
    <message>
        <source>Ništa nije upisano.</source>
        <translation>Ništa nije upisano.</translation>
    </message>
    <message>
        <source>Nije poznato da li uređaj odgovara fajlu.</source>
        <translation>Nije poznato da li uređaj odgovara fajlu.</translation>
    </message>
    <message>
        <source>Pročitana su sva podešavanja uređaja %1 %2.</source>
        <translation>Pročitana su sva podešavanja uređaja %1 %2.</translation>
    </message>
    <message>
        <source>Sačuvaj u fajl</source>
        <translation>Sačuvaj u fajl</translation>
    </message>
    <message>
        <source>Čuvanje je otkazano: fajl nije sačuvan.</source>
        <translation>Čuvanje je otkazano: fajl nije sačuvan.</translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije sačuvan: %2</source>
        <translation>Fajl „%1” nije sačuvan: %2</translation>
    </message>
    <message>
        <source>Sačuvano u fajl &quot;%1&quot;; fajl odgovara uređaju.</source>
        <translation>Sačuvano u fajl „%1”; fajl odgovara uređaju.</translation>
    </message>
    <message>
        <source>Fajl &quot;%1&quot; nije ispravan: %2</source>
        <translation>Fajl „%1” nije ispravan: %2</translation>
    </message>
    <message>
        <source>Ništa nije poslato uređaju.</source>
        <translation>Ništa nije poslato uređaju.</translation>
    </message>
    <message>
        <source>Fajl: %1</source>
        <translation>Fajl: %1</translation>
    </message>
    <message>
        <source>Sačuvan sa: %1, serijski broj %2, firmware %3, %4</source>
        <translation>Sačuvan sa: %1, serijski broj %2, firmver %3, %4</translation>
    </message>
    <message>
        <source>drugog uređaja (%1, a ovaj je %2)</source>
        <translation>drugog uređaja (%1, a ovaj je %2)</translation>
    </message>
    <message>
        <source>drugog firmware-a (%1, a ovaj ima %2)</source>
        <translation>drugog firmvera (%1, a ovaj ima %2)</translation>
    </message>
    <message>
        <source>Napomena: fajl je sačuvan sa %1.</source>
        <translation>Napomena: fajl je sačuvan sa %1.</translation>
    </message>
    <message>
        <source> i </source>
        <translation> i </translation>
    </message>
    <message>
        <source>Uređaj odgovara fajlu.</source>
        <translation>Uređaj odgovara fajlu.</translation>
    </message>
    <message>
        <source>Nema razlika: uređaj već odgovara fajlu.</source>
        <translation>Nema razlika: uređaj već odgovara fajlu.</translation>
    </message>
    <message>
        <source>U uređaj će biti upisane sve stavke iz fajla (%1).</source>
        <translation>U uređaj će biti upisane sve stavke iz fajla (%1).</translation>
    </message>
    <message>
        <source>U uređaj će biti upisano stavki: %1.</source>
        <translation>U uređaj će biti upisano stavki: %1.</translation>
    </message>
    <message>
        <source>

Razlike (uređaj / fajl):</source>
        <translation>

Razlike (uređaj / fajl):</translation>
    </message>
    <message>
        <source>
… i još %1</source>
        <translation>
… i još %1</translation>
    </message>
    <message>
        <source>

Nastaviti?</source>
        <translation>

Nastaviti?</translation>
    </message>
    <message>
        <source>Upis je otkazan: ništa nije upisano.</source>
        <translation>Upis je otkazan: ništa nije upisano.</translation>
    </message>
    <message>
        <source>Uređaj je isključen: ništa nije upisano.</source>
        <translation>Uređaj je isključen: ništa nije upisano.</translation>
    </message>
    <message>
        <source>Upis u uređaj:</source>
        <translation>Upis u uređaj:</translation>
    </message>
    <message>
        <source>%1: upisano i provereno</source>
        <translation>%1: upisano i provereno</translation>
    </message>
    <message>
        <source>%1: upisano, ali uređaj je zadržao drugu vrednost</source>
        <translation>%1: upisano, ali uređaj je zadržao drugu vrednost</translation>
    </message>
    <message>
        <source>%1: upisano, nije provereno</source>
        <translation>%1: upisano, nije provereno</translation>
    </message>
    <message>
        <source>%1: poslato, nije provereno</source>
        <translation>%1: poslato, nije provereno</translation>
    </message>
    <message>
        <source>%1: nije upisano — prazan SMS tekst se ne može upisati</source>
        <translation>%1: nije upisano — prazan SMS tekst se ne može upisati</translation>
    </message>
    <message>
        <source>%1: prazan u fajlu i u uređaju, nije slat</source>
        <translation>%1: prazan u fajlu i u uređaju, nije slat</translation>
    </message>
    <message>
        <source>%1: nema odgovora — nije potvrđeno da je upisano</source>
        <translation>%1: nema odgovora — nije potvrđeno da je upisano</translation>
    </message>
    <message>
        <source>%1: prekinuto — možda je poslato, nije provereno</source>
        <translation>%1: prekinuto — možda je poslato, nije provereno</translation>
    </message>
    <message>
        <source>%1: nije upisano</source>
        <translation>%1: nije upisano</translation>
    </message>
    <message>
        <source>Upisano i provereno: %1 od %2.</source>
        <translation>Upisano i provereno: %1 od %2.</translation>
    </message>
    <message>
        <source>Uređaj sada odgovara fajlu.</source>
        <translation>Uređaj sada odgovara fajlu.</translation>
    </message>
</context>
<context>
    <name>vms::windows::TfrmTrend</name>
    <message>
        <source>Relej</source>
        <translation>Relej</translation>
    </message>
    <message>
        <source>Ulaz 3</source>
        <translation>Ulaz 3</translation>
    </message>
    <message>
        <source>Ulaz 2</source>
        <translation>Ulaz 2</translation>
    </message>
    <message>
        <source>Ulaz 1</source>
        <translation>Ulaz 1</translation>
    </message>
    <message>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Prikaz:</source>
        <translation>Prikaz:</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Pauza</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>Obriši</source>
        <translation>Obriši</translation>
    </message>
    <message>
        <source>Vreme desne ivice prikaza</source>
        <translation>Vreme desne ivice prikaza</translation>
    </message>
    <message>
        <source>Snimi CSV…</source>
        <translation>Snimaj CSV…</translation>
    </message>
    <message>
        <source>AD1 vrednost</source>
        <translation>AD1 vrednost</translation>
    </message>
    <message>
        <source>AD1 sirovo</source>
        <translation>AD1 sirovo</translation>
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
        <translation>do %1</translation>
    </message>
    <message>
        <source>Snimi CSV</source>
        <translation>Snimaj CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Sve datoteke (*)</source>
        <translation>CSV (*.csv);;Svi fajlovi (*)</translation>
    </message>
    <message>
        <source>Nastavi</source>
        <translation>Nastavi</translation>
    </message>
    <message>
        <source>Zaustavi snimanje</source>
        <translation>Zaustavi snimanje</translation>
    </message>
    <message>
        <source>Snima se: %1</source>
        <translation>Snima se: %1</translation>
    </message>
    <message>
        <source>Snimanje je zaustavljeno u %1: „%2”, izveštaja u fajlu: %3.</source>
        <translation>Snimanje je zaustavljeno u %1: „%2”, izveštaja u fajlu: %3.</translation>
    </message>
</context>
</TS>
