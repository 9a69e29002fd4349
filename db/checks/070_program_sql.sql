/*
  The statements of the program run against the schema: every write is the
  update-or-insert the program builds from the published properties of an
  entity, every read is the text of a repository. Prints one FAIL line per
  read that does not return the expected number of rows.
*/

update or insert into account (id, seq, name, cpf) values ('a1', 0, 'Ana', '111.222.333-44') matching (id);
update or insert into club (id, seq, name, clubType, limitEmissions, restartType) values ('c1', 0, 'Air', 0, 5, 2) matching (id);
update or insert into club (id, seq, name, clubType, limitEmissions, restartType) values ('c2', 0, 'Bank', 1, 0, 0) matching (id);
update or insert into account_club (id, accountid, clubid, signedat) values ('m1', 'a1', 'c1', '2024-01-01 00:00:00') matching (id);
update or insert into account_club (id, accountid, clubid, signedat) values ('m2', 'a1', 'c2', '2024-01-01 00:00:00') matching (id);
update or insert into account_card (id, accountid, name, closeDay, dueDay, creditLimit) values ('k1', 'a1', 'Visa', 25, 5, 1000) matching (id);
update or insert into plan_type (id, seq, name, kind, isCashOrBank) values ('bank', 0, 'Banco', 0, 1) matching (id);
update or insert into plan_type (id, seq, name, kind, isCashOrBank) values ('exp', 0, 'Compras de pontos', 2, 0) matching (id);
update or insert into plan_type (id, seq, name, kind, isCashOrBank) values ('rev', 0, 'Vendas', 1, 0) matching (id);
update or insert into aclub_signature_point (id, accountClubId, quantity, cost, interval, historic, startsAt, endsAt, pointType, dayPoint, accountCardId)
values ('s1', 'm1', 2, 39.9, '', 'Clube 2K', '2024-01-05 00:00:00', '2099-12-31 00:00:00', 1, 5, 'k1') matching (id);
update or insert into financial_recurrence (id, seq, direction, planId, amount, dayRecurrence, historic, validityStarts, validityEnds, appliedMonth, signatureId, accountCardId)
values ('r1', 0, 1, 'exp', 39.9, 5, 'Clube 2K dia 5', '2024-01', '2099-12', '    -  ', 's1', 'k1') matching (id);
update or insert into client (id, seq, name, nickName, birthDate, createdAt) values ('cl1', 0, 'Bruno Souza', 'Bruno', null, null) matching (id);

-- A purchase of 100 K with one payment in two installments on the card.
update or insert into batch (id, accountClubId, createdAt, historic, quantity, accountclubsourceid, bonusDestiny, bonusSource, typeOperation)
values ('b1', 'm1', '2024-02-10 14:30:00', 'Compra de pontos', 100, null, 0, 0, 0) matching (id);
update or insert into batch_payment (id, batchId, accountCardId, amount, installments, planId) values ('bp1', 'b1', 'k1', 1800, 2, 'exp') matching (id);
update or insert into financial_forecast (id, seq, direction, planId, amount, dueAt, status, paidAt, installment, quantityInstallments, historic, eventDay, batchPaymentId, invoiceCardId, accountCardId, salesPaymentId, closeId, splitId)
values ('f1', 0, 1, 'exp', 900, '2024-03-05 00:00:00', 0, null, 1, 2, 'Compra de pontos', '2024-02-10 14:30:00', 'bp1', null, 'k1', null, null, 'sp1') matching (id);
update or insert into financial_forecast (id, seq, direction, planId, amount, dueAt, status, paidAt, installment, quantityInstallments, historic, eventDay, batchPaymentId, invoiceCardId, accountCardId, salesPaymentId, closeId, splitId)
values ('f2', 0, 1, 'exp', 900, '2024-04-05 00:00:00', 0, null, 2, 2, 'Compra de pontos', '2024-02-10 14:30:00', 'bp1', null, 'k1', null, null, 'sp1') matching (id);
update or insert into inventory (id, accountClubId, batchId, historic, createdAt, movementDay, quantity, cost, totalCost, isActive, pointType, passagerCount, signaturePointId, salesId)
values ('i1', 'm1', 'b1', 'Compra de pontos', '2024-02-10 14:30:00', null, 100, 18, 0, 1, 0, 0, null, null) matching (id);

-- A finished sale of 10 K with a receipt.
update or insert into sales (id, seq, clientId, soldAt, finishedAt, totalCost, total) values ('v1', 0, 'cl1', '2024-02-20 00:00:00', '2024-02-20 00:00:00', 180, 300) matching (id);
update or insert into sales_miles (id, salesId, quantity, cost, price, totalCost, profit, passagerCount, accountClubId) values ('vm1', 'v1', 10, 18, 300, 180, 120, 2, 'm1') matching (id);
update or insert into sales_payment (id, salesId, amount, installments, daysToPay, historic, planId, accountCardId) values ('vp1', 'v1', 300, 0, 10, '', 'rev', null) matching (id);
update or insert into inventory (id, accountClubId, batchId, historic, createdAt, movementDay, quantity, cost, totalCost, isActive, pointType, passagerCount, signaturePointId, salesId)
values ('i2', 'm1', null, 'Venda 10K - Bruno ', '2024-02-20 00:00:00', null, -10, 18, 0, 1, 6, 2, null, 'v1') matching (id);
update or insert into financial_forecast (id, seq, direction, planId, amount, dueAt, status, paidAt, installment, quantityInstallments, historic, eventDay, batchPaymentId, invoiceCardId, accountCardId, salesPaymentId, closeId, splitId)
values ('f3', 0, 0, 'rev', 300, '2024-03-01 00:00:00', 1, '2024-03-01 00:00:00', 1, 1, 'Venda Bruno Souza', '2024-02-20 00:00:00', null, null, null, 'vp1', 'close1', null) matching (id);
update or insert into financial (id, seq, direction, planId, amount, paidAt, historic, closeId) values ('e1', 0, 0, 'bank', 300, '2024-03-01 00:00:00', 'Venda Bruno Souza', 'close1') matching (id);
update or insert into ticket_sale (id, seq, clientId, soldAt) values ('t1', 0, 'cl1', '2024-02-21 00:00:00') matching (id);

-- The invoice of March is closed.
update invoice_card set status = 1 where accountcardid = 'k1' and year_ = 2024 and month_ = 3;

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'membership list' name, 2 expected, (select count(*) from (
      select a.name conta, c.name clube, c.clubtype, p.*,  ps.passagercount, (select first 1 historic from aclub_signature_point    where accountclubid = p.id and endsat >= current_date ) assinatura from account_club p inner join account a on a.id = p.accountid inner join club c on c.id = p.clubid left join ACCOUNTCLUB_PASS_COUNT(p.id) ps on 1=1 order by a.name, c.name, p.signedat
    ) q) actual from rdb$database
    union all
    select 'membership combo', 2, (select count(*) from (
      select ac.id, (c.name || ' - ' || a.name) as name, a.id accountId, a.name accountName, c.id clubId, c.name clubName, c.clubtype from account_club ac inner join club c on c.id = ac.clubid inner join account a on a.id = ac.accountid order by c.name
    ) q) from rdb$database
    union all
    select 'plans of a membership', 1, (select count(*) from (
      select s.id, s.accountclubid, s.pointtype, s.quantity, s.cost,  s.historic, s.interval, s.startsat, s.endsat, s.daypoint, s.accountcardid, ac.name || ' - ' || a.name accountcard  from aclub_signature_point s left join account_card ac on ac.id = s.accountcardid left join account a on a.id = ac.accountid where s.accountclubid = 'm1' order by s.pointtype, s.interval
    ) q) from rdb$database
    union all
    select 'batch list', 1, (select count(*) from (
      select b.seq, b.createdat, ad.name conta,  iif(b.typeoperation = 0, 'Compra', 'Transferência') operacao, trim(coalesce(cs.name, '') || iif(b.typeoperation = 0, '', ' -> ') || coalesce(cd.name, '')) Clube, b.quantity, b.historic, b.bonusdestiny, b.bonussource, b.id, b.accountclubid, b.accountclubsourceid, b.typeoperation from batch b inner join account_club acd on acd.id = b.accountclubid left join account ad on ad.id = acd.accountid left join club cd on cd.id = acd.clubid left join account_club acs on acs.id = b.accountclubsourceid left join account a1s on a1s.id = acs.accountid left join club cs on cs.id = acs.clubid where b.isactive = 1 order by b.createdat desc
    ) q) from rdb$database
    union all
    select 'batch model', 1, (select count(*) from (
      select b.*, ac.accountid from batch b inner join account_club ac on ac.id = b.accountclubid where b.id = 'b1'
    ) q) from rdb$database
    union all
    select 'ledger search, incoming only', 1, (select count(*) from (
      select i.id, i.accountclubid, i.batchid, i.movementday, iif(i.quantity < 0, 'Saída', 'Entrada') e_s, i.quantity, i.cost, i.totalcost, c.name clube, a.name conta, i.pointtype, i.historic, r.averagecost, r.totalquantity, i.createdat, i.passagercount from inventory i inner join account_club ac on ac.id = i.accountclubid inner join account a on a.id = ac.accountid inner join club c on c.id = ac.clubid inner join inventory_ledger(null) r on r.id = i.id || '' where i.isactive = 1 and not(i.quantity < 0) order by i.createdat desc, i.quantity, i.id desc, ac.id, c.name, c.id, c.name
    ) q where q.totalquantity = 100 and q.averagecost = 18) from rdb$database
    union all
    select 'ledger search from a day', 1, (select count(*) from (
      select i.id, i.accountclubid, i.batchid, i.movementday, iif(i.quantity < 0, 'Saída', 'Entrada') e_s, i.quantity, i.cost, i.totalcost, c.name clube, a.name conta, i.pointtype, i.historic, r.averagecost, r.totalquantity, i.createdat, i.passagercount from inventory i inner join account_club ac on ac.id = i.accountclubid inner join account a on a.id = ac.accountid inner join club c on c.id = ac.clubid inner join inventory_ledger('2024-02-15') r on r.id = i.id || '' where i.isactive = 1 and i.createdat >= '2024-02-15' order by i.createdat desc, i.quantity, i.id desc, ac.id, c.name, c.id, c.name
    ) q where q.totalquantity = 90 and q.averagecost = 18) from rdb$database
    union all
    select 'figures of a membership', 2, (select count(*) from (
      select s.createdat, s.totalquantity, s.averagecost from inventory_steps('m1', null, null, 0, 0) s
    ) q) from rdb$database
    union all
    select 'balance at a date', 1, (select count(*) from (
      select first 1 ac.accountid, ac.clubid, i.* from inventory i inner join account_club ac on ac.id = i.accountclubid where i.accountclubid = 'm1' and i.isactive = 1 and i.movementday <= '2024-02-20' order by i.createdat desc
    ) q where q.totalquantity = 90 and q.averagecost = 18) from rdb$database
    union all
    select 'stock by account', 1, (select count(*) from (
      select c.*, (c.totalquantity * c.averagecost) totalCost     from ( select c.name club, a.name account, iif(c.clubtype = 1, 'Banco', 'Aéreo') typeClub,       i.totalquantity,       iif(round(i.totalquantity, 1) = 0, 0, i.averagecost) averagecost       from accountclub_inventory(current_timestamp) aci       inner join account_club ac on ac.id = aci.accountclubid       inner join club c on c.id = ac.clubid       inner join account a on a.id = ac.accountid       inner join inventory i on i.id = aci.inventoryid       order by typeClub, c.name, a.name     ) as c
    ) q) from rdb$database
    union all
    select 'stock by club at a moment', 1, (select count(*) from (
      select e.*, iif(e.totalquantity > 0, (e.totalCost / e.totalquantity), 0) averagecost from ( select d.club, ' ' account, d.typeClub, sum(d.totalquantity) totalquantity, sum(d.totalCost) totalCost  from ( select c.*, (c.totalquantity * c.averagecost) totalCost     from ( select c.name club, a.name account, iif(c.clubtype = 1, 'Banco', 'Aéreo') typeClub,       i.totalquantity,       iif(round(i.totalquantity, 1) = 0, 0, i.averagecost) averagecost       from accountclub_inventory('2024-02-15 12:00:00') aci       inner join account_club ac on ac.id = aci.accountclubid       inner join club c on c.id = ac.clubid       inner join account a on a.id = ac.accountid       inner join inventory i on i.id = aci.inventoryid       order by typeClub, c.name, a.name     ) as c   ) as d   group by d.club, d.typeClub ) as e
    ) q) from rdb$database
    union all
    select 'pending plan credits', 1, (select count(*) from (
      select sd.signaturepointid, sd.inventoryid id, sp.accountclubid,  i.batchid, c.name clube, a.name conta, coalesce(i.movementday, sd.createdat) createdat,  coalesce(i.quantity, sp.quantity) quantity, coalesce(i.cost, sp.cost) cost, coalesce(i.historic, sp.historic) historic, coalesce(i.pointtype, sp.pointtype) pointtype, 1 isactive from aclub_signature_point_dates sd inner join aclub_signature_point sp on sp.id = sd.signaturepointid inner join account_club ac on ac.id = sp.accountclubid inner join account a on a.id = ac.accountid inner join club c on c.id = ac.clubid left join inventory i on i.id = sd.inventoryid and i.isactive = 1 where sd.inventoryid is null order by sd.createdat
    ) q where q.createdat = '2024-01-05') from rdb$database
    union all
    select 'sale list', 1, (select count(*) from (
      select s.id, s.seq, s.soldat, c.name, s.createdat, s.finishedat, s.total, s.totalCost, (s.total - s.totalCost) profit from sales s inner join client c on c.id = clientid order by s.seq
    ) q where q.createdat is not null) from rdb$database
    union all
    select 'sale lines', 1, (select count(*) from (
      select s.*, c.name clubName, a.name accountName from sales_miles s left join account_club ac on ac.id = s.accountclubid left join account a on a.id = ac.accountid left join club c on c.id = ac.clubid where salesid = 'v1'
    ) q) from rdb$database
    union all
    select 'sale payments', 1, (select count(*) from (
      select s.*, p.name planname, k.name kindname, c.name cardname from sales_payment s left join plan_type p on p.id = s.planid left join kind_to_str(p.kind) k on 1=1 left join account_card c on c.id = s.accountcardid  where salesid = 'v1'
    ) q where q.kindname = 'Receita') from rdb$database
    union all
    select 'active clients by name', 1, (select count(*) from (
      select cl.*  from client cl where cl.isActive = 1 order by cl.name
    ) q) from rdb$database
    union all
    select 'chart accounts by kind', 2, (select count(*) from (
      select pc.id, pc.name, pc.kind, pc.isCashOrBank from plan_type pc left join kind_to_str(pc.kind) k on 1=1 where pc.kind in (1, 2) and pc.isactive = 1 order by pc.name
    ) q) from rdb$database
    union all
    select 'bank accounts with long names', 1, (select count(*) from (
      select pc.id, (pc.name || ' [Num: ' || pc.seq  || ' Natureza: ' || k.name || ']' ) name, pc.isCashOrBank from plan_type pc left join kind_to_str(pc.kind) k on 1=1 where pc.isCashOrBank = 1 and pc.isactive = 1 order by pc.name
    ) q where q.name = 'Banco [Num: 1 Natureza: Bancos]') from rdb$database
    union all
    select 'chart list with balances', 3, (select count(*) from (
      select c.*, pb.factday, pb.balance from ( select p.*, (select first 1 pb.id from plan_balance pb where pb.planid = p.id order by pb.factday desc) balanceId from plan_type p ) as c left join plan_balance pb on pb.id = c.balanceId where c.isactive = 1
    ) q) from rdb$database
    union all
    select 'balances of an account', 1, (select count(*) from (
      select * from plan_balance where planid = 'bank' order by factday desc
    ) q) from rdb$database
    union all
    select 'forecast search', 3, (select count(*) from (
      select f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, f.amount, f.eventday, f.dueat, f.status, f.paidat, f.installment, f.quantityInstallments, f.historic, f.createdat, f.batchPaymentId, f.accountcardid, f.invoiceCardId, ac.name accountcard,  b.seq batch_seq, b.createdat batch_date, b.historic batch_historic, s.seq sale_seq, s.finishedat sale_date, c.name client_name,  (s.seq || s.finishedat || c.name) detail from financial_forecast f inner join plan_type pc on pc.id = f.planid left join batch_payment bp on bp.id = f.batchpaymentid left join batch b on b.id = bp.batchid left join sales_payment sp on sp.id = f.salespaymentid left join sales s on s.id = sp.salesid left join client c on c.id = s.clientid left join account_card ac on ac.id = f.accountcardid order by f.dueat asc, f.createdat
    ) q) from rdb$database
    union all
    select 'forecasts of a purchase payment', 2, (select count(*) from (
      select f.* from financial_forecast f where f.batchPaymentId = 'bp1'
    ) q) from rdb$database
    union all
    select 'forecasts of an invoice period', 1, (select count(*) from (
      select f.* from financial_forecast f where f.accountCardId = 'k1' and f.dueat >= '2024-03-01' and f.dueat <= '2024-03-31' order by f.dueat
    ) q) from rdb$database
    union all
    select 'entries of an account on a day', 1, (select count(*) from (
      select f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, f.amount, f.paidat, f.historic, f.createdat from financial f inner join plan_type pc on pc.id = f.planid where f.planid = 'bank' and f.paidat = '2024-03-01' order by f.paidat desc, f.createdat desc
    ) q) from rdb$database
    union all
    select 'entries of a payment', 1, (select count(*) from (
      select f.* from financial f where f.closeId = 'close1'
    ) q) from rdb$database
    union all
    select 'recurrence list', 1, (select count(*) from (
      select f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, f.amount, f.historic, f.validitystarts, f.validityends, recurrence_day(f.validitystarts, f.dayrecurrence, 0) dayStarts, recurrence_day(f.validityends, f.dayrecurrence, 0) dayEnds, iif(month_index(f.appliedmonth) is null, recurrence_day(f.validitystarts, f.dayrecurrence, 0), recurrence_day(f.appliedmonth, f.dayrecurrence, 1)) dayNext, f.dayrecurrence, f.appliedMonth, f.createdat, f.accountcardid, ac.name || ' - ' || a.name accountcard  from financial_recurrence f inner join plan_type pc on pc.id = f.planid left join account_card ac on ac.id = f.accountcardid left join account a on a.id = ac.accountid where f.isactive = 1 order by f.validitystarts, f.createdat
    ) q where q.dayNext = '2024-01-05') from rdb$database
    union all
    select 'recurrences of an account', 1, (select count(*) from (
      select f.* from financial_recurrence f where f.planid = 'exp' and isactive = 1 order by f.validitystarts
    ) q) from rdb$database
    union all
    select 'card list', 1, (select count(*) from (
      select  c.*, ((select padleft from padding(iv.month_, 2)) || '-' || iv.year_) invoiceOpen, iv.amount invoiceAmount, (c.creditlimit - c.amountOpen) limitAvaliable from ( select ac.name conta, a.*, (select first 1 ic.id from invoice_card ic where ic.accountcardid = a.id and ic.status = 0 order by ic.year_,  ic.month_) invoiceCardId, coalesce((select sum(iv.amount) from invoice_card ic left join invoice_card_vw iv on iv.id = ic.id where ic.accountcardid = a.id and ic.status = 0), 0) amountOpen from account_card a inner join account ac on ac.id = a.accountid where a.isactive = 1 ) as c left join invoice_card_vw iv on iv.id = c.invoiceCardId
    ) q where q.invoiceOpen = '04-2024' and q.invoiceAmount = 900) from rdb$database
    union all
    select 'invoices of a card and year', 2, (select count(*) from (
      select i.*, '??/??/????' dueat from invoice_card_vw i where i.accountcardId = 'k1' and i.year_ = 2024 order by i.year_, i.month_
    ) q) from rdb$database
    union all
    select 'years of a card', 1, (select count(*) from (
      select distinct year_ from invoice_card i where i.accountcardId = 'k1' order by i.year_
    ) q) from rdb$database
    union all
    select 'purchases of an invoice', 1, (select count(*) from (
      select f.id, f.eventday, f.amount, f.historic, f.installment, f.quantityInstallments, pc.name planname, f.dueat, iif(f.direction = 0, 'Entrada', 'Saida') natureza from FINANCIAL_FORECAST f inner join plan_type pc on pc.id = f.planid where f.accountCardId = 'k1' and f.dueat >= '2024-04-01' and f.dueat <= '2024-04-30'  order by f.eventday, f.createdat
    ) q) from rdb$database
    union all
    select 'cash flow', 1, (select count(*) from (
      select c.daybalance, c.incoming, c.outcoming, c.balance, c.forecast_in, c.forecast_out, c.recurrence_in, c.recurrence_out from cash_flow_monthly c order by c.daybalance
    ) q where q.daybalance = '2024-03-01' and q.incoming = 300) from rdb$database
    union all
    select 'ticket sales', 1, (select count(*) from (select * from ticket_sale) q) from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Removal and reopening as the program writes them.
update account set isactive = 0 where id = 'a1';
update ticket_sale set isActive = 0 where id = 't1';
update sales set finishedat = null where id = 'v1';
update inventory set isactive = 0 where salesid = 'v1' and isactive = 1;
delete from financial_forecast where salespaymentid = 'vp1' and status = 0;
update inventory set isactive = 0 where batchid = 'b1';
delete from aclub_signature_point where id = 's1';
delete from financial_recurrence where id = 'r1';
