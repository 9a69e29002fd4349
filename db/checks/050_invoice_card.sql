/*
  Invoice rows kept from card forecasts and the invoice view. Prints one
  FAIL line per case that does not hold. A state lists the invoices of a
  card as year-month:status:amount:quantity.
*/

insert into account (id, seq, name) values ('a1', 0, 'Ana');
insert into account_card (id, accountid, name, closeday, dueday, creditlimit) values ('k1', 'a1', 'Visa', 25, 5, 1000);
insert into account_card (id, accountid, name, closeday, dueday, creditlimit) values ('k2', 'a1', 'Master', 3, 10, 500);
insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesas', 2);
insert into plan_type (id, seq, name, kind) values ('oin', 0, 'Outras entradas', 3);

create view check_invoices (accountcardid, state) as
select k.id,
       (select list(x.s, ' ')
          from (select iv.year_ || '-' || iv.month_ || ':' || iv.status || ':' || iv.amount || ':' || iv.quantity s
                  from invoice_card_vw iv where iv.accountcardid = k.id
                 order by iv.year_, iv.month_) x)
  from account_card k;

-- A purchase in three installments on k1, one on k2, one without a card.
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid, splitid)
values ('f1', 0, 1, 'exp', 100, '2024-01-05 00:00:00', 0, 1, 3, 'Compra', '2023-12-20 00:00:00', 'k1', 'sp');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid, splitid)
values ('f2', 0, 1, 'exp', 100, '2024-02-05 00:00:00', 0, 2, 3, 'Compra', '2023-12-20 00:00:00', 'k1', 'sp');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid, splitid)
values ('f3', 0, 1, 'exp', 100, '2024-03-05 00:00:00', 0, 3, 3, 'Compra', '2023-12-20 00:00:00', 'k1', 'sp');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid)
values ('g1', 0, 1, 'exp', 55.5, '2024-02-10 00:00:00', 0, 1, 1, 'Compra', '2024-02-01 00:00:00', 'k2');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday)
values ('n1', 0, 1, 'exp', 10, '2024-02-10 00:00:00', 0, 1, 1, 'Conta', '2024-02-01 00:00:00');
-- A purchase far ahead is a future invoice.
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid)
values ('fz', 0, 1, 'exp', 1, '2099-01-05 00:00:00', 0, 1, 1, 'Compra', '2098-12-20 00:00:00', 'k1');

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'one invoice per card and month with forecasts' name,
           '2024-1:0:100.00:1 2024-2:0:100.00:1 2024-3:0:100.00:1 2099-1:2:1.00:1' expected,
           (select state from check_invoices where accountcardid = 'k1') actual from rdb$database
    union all
    select 'the other card', '2024-2:0:55.50:1',
           (select state from check_invoices where accountcardid = 'k2') from rdb$database
    union all
    select 'forecasts without card make no invoice', '5',
           (select cast(count(*) as varchar(10)) from invoice_card) from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- The March installment moves to April, the January one is deleted, an
-- advance of 20 enters the February invoice, then February is closed and
-- emptied.
update financial_forecast set dueat = '2024-04-05 00:00:00' where id = 'f3';
delete from financial_forecast where id = 'f1';
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, installment, quantityinstallments, historic, eventday, accountcardid, invoicecardid)
select 'adv', 0, 0, 'oin', 20, '2024-02-05 00:00:00', 0, 0, 0, 'Adiantamento', '2024-01-20 00:00:00', 'k1', ic.id
  from invoice_card ic where ic.accountcardid = 'k1' and ic.year_ = 2024 and ic.month_ = 2;

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'moved, deleted and advanced' name,
           '2024-2:0:80.00:1 2024-4:0:100.00:1 2099-1:2:1.00:1' expected,
           (select state from check_invoices where accountcardid = 'k1') actual from rdb$database
    union all
    -- The card list of the program: oldest open invoice and open amount.
    select 'card list', '02-2024 80.00 180.00 820.00',
           (select c.invoiceOpen || ' ' || c.invoiceAmount || ' ' || c.amountOpen || ' ' || cast(c.limitAvaliable as numeric(18,2))
              from (select c.*, ((select padleft from padding(iv.month_, 2)) || '-' || iv.year_) invoiceOpen,
                           iv.amount invoiceAmount, (c.creditlimit - c.amountOpen) limitAvaliable
                      from (select ac.name conta, a.*,
                                   (select first 1 ic.id from invoice_card ic where ic.accountcardid = a.id
                                       and ic.status = 0 order by ic.year_, ic.month_) invoiceCardId,
                                   coalesce((select sum(iv.amount) from invoice_card_vw iv
                                              where iv.accountcardid = a.id and iv.status = 0), 0) amountOpen
                              from account_card a inner join account ac on ac.id = a.accountid
                             where a.isactive = 1) as c
                      left join invoice_card_vw iv on iv.id = c.invoiceCardId) c
             where c.id = 'k1') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

update invoice_card set status = 1 where accountcardid = 'k1' and year_ = 2024 and month_ = 2;
delete from financial_forecast where id in ('f2', 'adv');
delete from financial_forecast where id = 'f3';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'a closed invoice stays, an emptied open one goes' name,
           '2024-2:1:0.00:0 2099-1:2:1.00:1' expected,
           (select state from check_invoices where accountcardid = 'k1') actual from rdb$database
  ) c
 where c.expected is distinct from c.actual;
