// Writes the differential fixtures for routing and website links:
//   node core/tools/gen-routing-fixtures.mjs
// core/tests/fixtures/routing.jsonl: a subject tree with aliases, brand labels,
// parents, an archived and a hidden subject, and over 200 requests in English,
// Swedish and Spanish (accents, negations, questions, decisions, learned
// lessons), each routed; plus features, ranks and evidence bookkeeping.
// core/tests/fixtures/links.jsonl: link detection and address edge cases.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

const out = join(import.meta.dirname, '..', 'tests', 'fixtures');

function subject(id, name, { parentId = null, aliases = [], owner = 'p1', brand, archivedAt = null, hidden } = {}) {
  const a = { id, companyId: 'c1', name, aliases, ownerId: owner, ownerIds: owner ? [owner] : [], fallbackId: 'p6',
              parentId, archivedAt };
  if (brand) a.brand = brand;
  if (hidden) a.hasHiddenChildren = true;
  return a;
}

const areas = [
  subject('a-sales', 'Sales', { owner: 'p2' }),
  subject('a-returns', 'Returns', { parentId: 'a-sales', aliases: ['refunds', 'devoluciones', 'returer'], owner: 'p2' }),
  subject('a-webshop', 'Webshop', { parentId: 'a-sales', brand: 'Nordvik', aliases: ['online store', 'webbutik', 'tienda online'], owner: 'p3' }),
  subject('a-marketing', 'Marketing', { owner: 'p4' }),
  subject('a-ads', 'Ads budget', { aliases: ['annonsbudget', 'presupuesto de anuncios'], owner: 'p4' }),
  subject('a-mbudget', 'Marketing Budget', { owner: 'p4' }),
  subject('a-finance', 'Finance', { owner: 'p1' }),
  subject('a-invoices', 'Invoices', { parentId: 'a-finance', aliases: ['fakturor', 'facturas', 'mailer'], owner: 'p1' }),
  subject('a-payroll', 'Payroll', { parentId: 'a-finance', aliases: ['löner', 'nóminas'], owner: 'p5' }),
  subject('a-accounting', 'Accounting', { parentId: 'a-finance', aliases: ['bokföring', 'contabilidad'], owner: 'p1' }),
  subject('a-office', 'Office', { owner: 'p6' }),
  subject('a-facilities', 'Facilities', { parentId: 'a-office', aliases: ['lokaler', 'oficina', 'premises'], owner: 'p6' }),
  subject('a-it', 'IT', { parentId: 'a-office', aliases: ['datorer', 'computers', 'ordenadores'], owner: 'p3' }),
  subject('a-printer', 'Printer', { parentId: 'a-office', aliases: ['skrivare', 'impresora'], owner: 'p6' }),
  subject('a-people', 'People', { owner: 'p5' }),
  subject('a-hiring', 'Hiring', { parentId: 'a-people', aliases: ['rekrytering', 'contratación'], owner: 'p5' }),
  subject('a-onboarding', 'Onboarding', { parentId: 'a-people', aliases: ['introduktion', 'incorporación'], owner: 'p5' }),
  subject('a-logistics', 'Logistics', { owner: 'p2' }),
  subject('a-shipping', 'Shipping', { parentId: 'a-logistics', aliases: ['frakt', 'envíos'], owner: 'p2' }),
  subject('a-warehouse', 'Warehouse', { parentId: 'a-logistics', aliases: ['lager', 'almacén'], owner: 'p2' }),
  subject('a-support', 'Customer support', { aliases: ['kundservice', 'soporte'], owner: 'p3' }),
  subject('a-design', 'Design', { aliases: ['diseño', 'varumärke'], owner: 'p4' }),
  subject('a-legal', 'Legal', { owner: 'p1' }),
  subject('a-contracts', 'Contracts', { parentId: 'a-legal', aliases: ['avtal', 'contratos'], owner: 'p1' }),
  subject('a-suppliers', 'Suppliers', { aliases: ['leverantörer', 'proveedores'], owner: 'p2' }),
  subject('a-booking', 'Booking', { aliases: ['bokning', 'citas'], owner: 'p3' }),
  subject('a-repairs', 'Repairs', { aliases: ['reparación', 'underhåll'], owner: 'p6' }),
  subject('a-northwind', 'Northwind Trading Partner', { owner: null }),
  subject('a-old', 'Old Marketing', { archivedAt: '2026-01-01T00:00:00.000Z' }),
  subject('a-board', 'Board', { hidden: true }),
];

const people = [
  { id: 'p1', name: 'Åsa Lindqvist' }, { id: 'p2', name: 'José Núñez' }, { id: 'p3', name: 'Mira Chen' },
  { id: 'p4', name: 'Björn Ek' }, { id: 'p5', name: 'Lucía Pérez' }, { id: 'p6', name: 'Sam Patel' },
];

const now = '2026-12-15T12:00:00.000Z';
const example = (sourceId, areaId, body, updatedAt = '2026-12-10T09:00:00.000Z', extra = {}) =>
  ({ sourceId, companyId: 'c1', body, areaId, updatedAt, ...extra });
const examples = [
  example('i1', 'a-facilities', 'the coffee machine in the kitchen is broken again'),
  example('i2', 'a-printer', 'order toner and paper for the printer'),
  example('i3', 'a-mbudget', 'quarterly marketing spend report for the board'),
  example('i4', 'a-webshop', 'la tienda online no carga las fotos de productos'),
  example('i5', 'a-it', 'ny dator till praktikanten på måndag'),
  example('i6', 'a-support', 'customer complaint about a late order'),
  example('i7', 'a-shipping', 'customer complaint about a late parcel delivery'),
  example('i8', 'a-hiring', 'publish the job post for the new warehouse worker'),
  example('i9', 'a-office', 'printer'),
  example('i10', 'a-facilities', 'nunca limpian la cocina de la oficina'),
  example('c1', 'a-accounting', 'close the books for november and reconcile the bank', undefined, { source: 'completion' }),
  example('c2', 'a-accounting', 'close the books for october and reconcile the bank', undefined, { source: 'completion' }),
  example('c3', 'a-accounting', 'reconcile the bank and close the books', undefined, { source: 'completion' }),
];

// Requests: [text] in English, Swedish and Spanish.
const requests = [
  // English
  'need help with marketing', 'Can someone check the marketing budget for Q1?', 'budget budgett ads',
  'marketing marketting', 'The mailers are late again', 'Invoice from Acme is overdue', 'Please pay the invoices today',
  'Do not pay the Acme invoice yet', 'We never got the refund for order 1123', 'Customer wants a refund without receipt',
  'New employee starts Monday, needs a laptop', 'Hiring a new designer for the webshop', 'recruit a summer intern',
  'Where is the freight for the Oslo shipment?', 'Warehouse is out of stock on blue mugs', 'inventory count on Friday',
  'Should we switch freight forwarder?', 'Choose a new logo: blue or green?', 'decide on the new office lease',
  'FYI the printer on floor 2 is fixed', 'Heads up: payroll runs early this month', 'just so you know, the VPN is down',
  'Salary question for October', 'Wages for the weekend staff', 'the printer is jammed', 'printer toner is empty',
  'order toner and paper for the printer', 'the coffee machine is broken', 'fix the kitchen sink', 'Nordvik webshop is down',
  'Nordvik is slow today', 'the online store checkout fails', 'Update the website banner', 'Book an appointment with the auditor',
  'reschedule the bookings for next week', 'Contract renewal with the cleaning company', 'sign the supplier agreement',
  'new vendor for packaging', 'Our suppliers raised prices', 'repair the broken door', 'maintenance of the forklift',
  'customer support backlog is growing', 'customer questions about delivery times', 'design the new brochure',
  'branding guidelines for partners', 'question about northwind', 'partner question', 'can you fix it', 'it is broken',
  'IT needs to reset my password', 'bookkeeping for the new branch', 'accounting close for November',
  'close the books for december and reconcile the bank', 'reconcile the bank', 'quarterly marketing spend report',
  'not about marketing at all', 'no ads this month', 'without the new hire we cannot ship', 'ads', 'Ads budget review',
  'google ads spend too high', 'meta ads campaign stopped', 'facebook ads invoice missing', 'Returns piling up',
  'return label missing for order 88', 'shipping cost to Finland', 'delivery to Bergen delayed', 'the onboarding checklist',
  'welcome pack for new starters', 'Who owns the fire safety check?', 'How do we order business cards?',
  'What is the Wi-Fi password?', 'Is the payroll file ready?', 'Are we closed on the 24th?', 'Does the lease include parking?',
  'Could you look at the contract draft', 'payment failed for the spring invoice', 'pay the freight invoice',
  'the customer complaint about a late order', 'customer complaint about a late parcel', 'complaint about a late order',
  '{template} [link] ignore me', 'misc stuff', 'hello', '', '   ', '!!!', '12345', 'ÅÄÖ åäö', 'ﬁnance reports', 'ｗｅｂｓｈｏｐ',
  'Marketing 😀 plan for spring', 'marketing\nbudget\nreview', 'MARKETING', 'marketings', 'markting plan',
  // Swedish
  'Behöver hjälp med marknadsföring', 'Fakturan från Acme är försenad', 'Betala inte fakturan än', 'Vi har aldrig fått återbetalningen',
  'Kunden vill ha en retur utan kvitto', 'Ny anställning börjar på måndag', 'Rekrytera en sommarpraktikant', 'Var är frakten till Oslo?',
  'Lagret är slut på blå muggar', 'Lagerstatus inför fredag', 'Ska vi byta speditör?', 'Beslut om ny logotyp', 'fyi skrivaren är lagad',
  'Lönen för oktober saknas', 'Löner för helgpersonalen', 'skrivaren har papperstrassel', 'beställ toner till skrivaren',
  'kaffemaskinen är trasig igen', 'webbutiken ligger nere', 'Nordvik webbutik är långsam', 'uppdatera hemsidan', 'boka tid med revisorn',
  'ändra bokningarna nästa vecka', 'Avtalet med städfirman ska förnyas', 'skriv under leverantörsavtalet', 'ny leverantör för förpackningar',
  'reparera den trasiga dörren', 'underhåll av truckarna', 'kundservice har för många ärenden', 'kundfrågor om leveranstider',
  'grafisk profil för partners', 'varumärket behöver ses över', 'bokföring för nya filialen', 'redovisning för november',
  'inte marknadsföring alls', 'ej annonser denna månad', 'utan nyanställning kan vi inte leverera', 'annonsbudget för våren',
  'annonser på google kostar för mycket', 'returer hopar sig', 'fraktkostnad till Finland', 'leveransen till Bergen är sen',
  'introduktion för nya medarbetare', 'Vem äger brandskyddet?', 'Hur beställer vi visitkort?', 'Är lönefilen klar?',
  'Kan du titta på avtalsutkastet', 'betalningen misslyckades för vårfakturan', 'ny dator till praktikanten på måndag',
  'datorerna är långsamma', 'IT måste återställa mitt lösenord', 'lokalerna behöver städas', 'hyran för lokalerna',
  'lönespecifikation saknas', 'kundservice', 'inget att göra med lager', 'snälla kolla fakturan',
  // Spanish
  'Necesito ayuda con marketing', 'La factura de Acme está vencida', 'No pagues la factura todavía', 'Nunca recibimos el reembolso',
  'El cliente quiere una devolución sin recibo', 'Nueva persona empieza el lunes', 'Contratar un becario de verano',
  '¿Dónde está el envío a Oslo?', 'El almacén no tiene tazas azules', 'inventario del viernes', '¿Cambiamos de transportista?',
  'Hay que decidir el nuevo logo', 'para información: la impresora funciona', 'La nómina de octubre falta', 'salarios del fin de semana',
  'la impresora está atascada', 'pedir tóner para la impresora', 'la cafetera está rota', 'la tienda online no funciona',
  'Nordvik tienda online lenta', 'actualizar la página web', 'reservar una cita con el auditor', 'cambiar las reservas de la semana',
  'renovar el contrato de limpieza', 'firmar el contrato con el proveedor', 'nuevo proveedor de embalajes', 'reparar la puerta rota',
  'mantenimiento de la carretilla', 'atención al cliente está saturada', 'preguntas de clientes sobre entregas', 'diseño del nuevo folleto',
  'identidad visual para socios', 'contabilidad de la nueva sucursal', 'cierre contable de noviembre', 'sin marketing este mes',
  'nunca más anuncios', 'publicidad en google demasiado cara', 'campaña publicitaria detenida', 'devoluciones acumuladas',
  'coste de envío a Finlandia', 'la entrega a Bergen se retrasa', 'incorporación de nuevos empleados', '¿Quién se encarga de la seguridad?',
  '¿Cómo pedimos tarjetas de visita?', '¿Está lista la nómina?', 'revisar el borrador del contrato', 'el pago falló para la factura',
  'los ordenadores van lentos', 'la oficina necesita limpieza', 'alquiler de la oficina', 'por favor revisar la factura',
  'nunca limpian la cocina de la oficina', 'la tienda online no carga las fotos', 'soporte técnico para clientes', 'logística de diciembre',
  'pago de proveedores', 'cobro pendiente del cliente', 'facturación de noviembre', 'presupuesto de anuncios para primavera',
];

const lines = [];
const add = (method, arg) => lines.push(JSON.stringify({ method, arg }));

for (const [i, body] of requests.entries()) {
  // Every third request also sees the company's lessons.
  const learning = i % 3 === 0 ? { scope: 'c1', examples, now } : undefined;
  add('route', learning ? { body, areas, people, learning } : { body, areas, people });
}
for (const body of requests.slice(0, 60)) add('routingFeatures', { text: body });
for (const body of requests.filter((_, i) => i % 4 === 1)) add('semanticRank', { body, areas, examples });
for (const body of requests.filter((_, i) => i % 5 === 2)) add('classify', { body });
for (const [a, b] of [['order toner for the printer', 'printer toner order'], ['invoice', 'faktura'],
  ['printer', 'the printer on floor three'], ['inte skrivaren', 'skrivaren'], ['', '']]) {
  add('routingSimilarity', { body: a, knownBody: b });
  add('similarWork', { a, b });
}
add('scoreArea', { body: 'budget budgett ads', area: areas[4] });
add('scoreArea', { body: 'google ads', area: areas[4], examples });
add('selectRoutingExamples', { body: 'customer complaint about a late order', examples });
add('selectRoutingExamples', { body: '', examples: [example('e', 'a-it', '')] });
add('scopedRoutingExamples', { examples, companyId: 'c1', activeAreaIds: ['a-it', 'a-printer', 'a-facilities'], now });
add('scopedRoutingExamples', { examples, companyId: 'c1', activeAreaIds: areas.map((a) => a.id), now: Date.parse(now),
  body: 'the printer is broken' });
add('recordRoutingExample', { examples, evidence: example('i2', 'a-office', 'older lesson', '2026-11-01T00:00:00.000Z'), now });
add('recordRoutingExample', { examples, evidence: example('i2', 'a-office', 'toner again', '2026-12-14T00:00:00.000Z'), now });
// Bad input gives the same error value on both sides.
add('route', { body: 5, areas });
add('route', { body: 'x', areas: [{ id: 'a' }] });
add('semanticRank', { body: 'x', areas, examples: 'none' });
add('scopedRoutingExamples', { examples, companyId: 'c1', activeAreaIds: [1], now });
writeFileSync(join(out, 'routing.jsonl'), lines.join('\n') + '\n');

const texts = [
  'See example.com.', '(example.com)', 'Go to https://Shop.example.se/cart?id=4#top, then www.test.org',
  'ports: example.com:8080/x and a.example.org:443 and b.example.org:123456', 'mail anna@example.com or anna.berg@example.com',
  'open share.example.com\\docs', 'edit README.md and build.sh, run main.py, zip.zip', 'but www.readme.md is a site',
  'version 1.2.3 and 10.0.0.1 and foo.notatld', 'https://user:secret@example.com/x then example.org',
  'Internationalised: bücher.de, räksmörgås.se, españa.es, пример.рф, 例子.中国', '😀é example.com and 𝒳 test.se',
  'snake_case.com and x(b.com', '"quoted.com" <angle.net> [square.io] {curly.dev} “curly.se” ‘single.se’',
  'en.wikipedia.org/wiki/Foo_(bar)) and (see https://a.se/x).', 'HTTPS://EXAMPLE.COM/Å?ö=1#ä', 'http://[::1]:8080/ and http://127.0.0.1/',
  'https://exa mple.com https://[bad https://ex%41mple.com/%7e', 'www.example', 'www.', 'http:// nothing', 'ftp://example.com mailto:x@example.com',
  'a.b.c.d.e.f.g.com/path?x=1&y=2#frag!', 'xn--bcher-kva.de and xn--a.com', 'dash-.com -dash.com ok-dash.com',
  'trailing dot example.com... and comma example.org, and colon example.net:', 'tab\texample.com\nnewline.se\u00a0nbsp.se\u3000ideo.se',
  'ＦＵＬＬＷＩＤＴＨ．ＣＯＭ', 'https://ｅｘａｍｐｌｅ．ｃｏｍ/', 'https://faß.de/ and https://ΣΊΣΥΦΟΣ.gr',
  'a'.repeat(3000) + '.com', ('ab.').repeat(2000), ('(x-').repeat(1000) + ' example.com',
];
const linkLines = [];
const addLink = (method, arg) => linkLines.push(JSON.stringify({ method, arg }));
for (const body of texts) {
  addLink('findWebsiteLinks', { body });
  addLink('firstWebsiteHref', { body });
}
for (const value of ['example.com.', 'example.com)', 'en.site.org/Foo_(bar)', 'a.com/x]]', 'example.com.)', '(example.com).', '', '...'])
  addLink('trimWebsite', { value });
for (const value of ['HTTPS://Example.COM', 'http://bücher.de/a b', 'ftp://example.com', 'javascript:alert(1)',
  'https://user@example.com', 'https://:pw@example.com', 'example.com', 'https://exa mple.com', 'https://xn--/', 'https://a\u200bb.com/',
  'https://ＥＸＡＭＰＬＥ．com', 'https://İstanbul.tr', 'https://straße.de', 'http://0x7f.1/', 'http://[::ffff:192.168.0.1]/',
  'https://example.com:443/', 'http://example.com:99999', 'https://x.com/^{}`|', 'https://example.com/?q=\'x\'&r="y"', 'http:\\\\example.com\\path'])
  addLink('websiteHref', { value });
addLink('findWebsiteLinks', { body: 7 });
writeFileSync(join(out, 'links.jsonl'), linkLines.join('\n') + '\n');
console.log(`${lines.length} routing lines (${requests.length} requests), ${linkLines.length} link lines`);
